#pragma once
// Reading SQL text inside the database layer: a tokenizer and the split of a plain SELECT into its
// clauses and its FROM tables, so that a record set can key its rows by the row ids of its tables and
// write through a join. Private to the layer.

#include <QList>
#include <QString>

namespace Dao::Sql {

struct Token {
    enum Kind { Word, Quoted, String, Number, Param, Symbol };
    Kind kind = Symbol;
    int start = 0;   // position in the text
    int length = 0;  // characters in the text
    QString text;    // a name without its quotes; a symbol; otherwise the text as written

    bool IsWord(const char* upper) const;  // an unquoted word, compared without case
    bool IsSymbol(const char* symbol) const { return kind == Symbol && text == QLatin1String(symbol); }
    bool IsName() const { return kind == Word || kind == Quoted; }
    int End() const { return start + length; }
};

QList<Token> Tokenize(const QString& sql);

struct ColumnRef {
    QString table;  // empty when the column was not qualified
    QString column;
};

struct JoinPair {
    ColumnRef left;
    ColumnRef right;
};

enum class JoinKind { First, Inner, Left, Cross, Other };

struct TableRef {
    QString name;   // the table as named in the FROM clause
    QString alias;  // the name its columns are qualified with (the name itself without an alias)
    JoinKind join = JoinKind::First;
    QList<JoinPair> on;  // the column equalities of its ON condition
    bool onOnlyPairs = true;  // the ON condition is nothing but those equalities, joined by AND
};

// A SELECT that the layer can key: one SELECT over tables, no DISTINCT, grouping, aggregate, window
// or compound part, and no clause without its body ("WHERE" alone). Anything else is read whole, so
// the engine runs it as written (and refuses what is not SQL).
struct SelectParts {
    bool keyable = false;
    QString selectList;
    QString from;
    QString where;    // empty only when absent
    QString orderBy;  // without ORDER BY
    QString limit;    // without LIMIT; may hold OFFSET
    QList<TableRef> tables;
};

SelectParts ParseSelect(const QString& sql);

// Gives every plain "?" its number, counting from offset + 1, and raises "?NNN" by offset, so that
// texts composed from several pieces keep their parameters apart. count receives the highest number.
QString NumberParameters(const QString& sql, int offset, int* count);

// The first statement of the text and whether anything but blanks, comments and ";" follows it.
bool HasSecondStatement(const QString& sql);

// The SELECT text of a stored "CREATE VIEW name AS select" statement.
QString ViewSelect(const QString& createSql);

// The first word of a statement, upper-cased ("SELECT", "UPDATE", "CREATE", ...).
QString FirstWord(const QString& sql);

}  // namespace Dao::Sql
