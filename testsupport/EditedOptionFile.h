#pragma once
// An option file as an operator's editor may leave it after a hand edit, for the tests of both programs'
// option readers: LF line ends, a byte-order mark, or text in Windows-1252.

#include "platform/TextFile.h"
#include "testsupport/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <array>

namespace TestSupport {

struct EditorForm {
    const char* name;
    QByteArray start;    // what comes before the first line
    QByteArray lineEnd;  // after every line
    bool cp1252;         // the text in Windows-1252, else UTF-8
};

inline const std::array<EditorForm, 3>& EditorForms()
{
    static const std::array<EditorForm, 3> forms = {{
        {"LF line ends", "", "\n", false},
        {"byte-order mark", "\xEF\xBB\xBF", "\r\n", false},
        {"Windows-1252", "", "\r\n", true},
    }};
    return forms;
}

// The bytes of the lines in the form.
inline QByteArray EditorBytes(const QStringList& lines, const EditorForm& form)
{
    QByteArray bytes = form.start;
    for (const QString& line : lines)
        bytes += (form.cp1252 ? TextFile::EncodeCp1252(line) : line.toUtf8()) + form.lineEnd;
    return bytes;
}

// The index of the first line that sets key ("key=..."); the number of lines when none does.
inline qsizetype KeyLine(const QStringList& lines, const QString& key)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(key + QLatin1Char('=')))
            return i;
    return lines.size();
}

// One key of an option file's written lines edited by hand, in the n-th editor form (taken in turn).
struct HandEdit {
    const EditorForm& form;
    qsizetype at;          // the edited line's index; the number of lines when no line sets the key
    QByteArray bytes;      // the edited file
    QStringList expected;  // the lines as written back, writtenBack in place of the edited value
};

inline HandEdit EditKey(const QStringList& written, const QString& key, const QString& edited,
                        const QString& writtenBack, size_t n)
{
    HandEdit e{EditorForms()[n % EditorForms().size()], KeyLine(written, key), {}, written};
    if (e.at == written.size())
        return e;
    QStringList lines = written;
    lines[e.at] = key + QLatin1Char('=') + edited;
    e.bytes = EditorBytes(lines, e.form);
    e.expected[e.at] = key + QLatin1Char('=') + writtenBack;
    return e;
}

// Puts the hand-edited file at path, with no copy kept from an earlier read.
inline void PutHandEdit(const QString& path, const HandEdit& e)
{
    WriteBytes(path, e.bytes);
    QFile::remove(path + QStringLiteral(".bak"));
}

// The file's bytes once the writer has put the edited lines back.
inline QByteArray WrittenBack(const HandEdit& e)
{
    return e.expected.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

}  // namespace TestSupport
