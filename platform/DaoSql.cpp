/*
 * Splits SQL text into tokens and reads just enough of them to take a plain SELECT apart, number
 * its parameters and answer a few questions about a statement. Tokenize comes first in every
 * function here that takes SQL text. Its tokens carry positions, so results are cut from the
 * caller's own text instead of being rebuilt from tokens. ParseSelect finds the outer clauses,
 * then hands the tokens after FROM to FromParser, which fills the table list and the ON pairs. A
 * statement outside the supported form is no error: it comes back with keyable false.
 */
#include "platform/DaoSql.h"

namespace Dao::Sql {

// Quoted tokens fail the kind test, so a column written [Order] or "From" is not mistaken for a
// keyword.
bool Token::IsWord(const char* upper) const
{
    return kind == Word && text.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

namespace {

bool IsNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool IsNameChar(QChar c)
{
    return IsNameStart(c) || c.isDigit() || c == QLatin1Char('$');
}

// The position after a quoted run that began at i with the quote q; a doubled quote stays inside.
int QuotedEnd(const QString& s, int i, QChar close, bool doubledEscapes)
{
    int j = i + 1;
    while (j < s.size()) {
        if (s.at(j) == close) {
            // In 'it''s' the quotes at 3 and 4 are stepped over together and the one at 6 closes,
            // giving 7. Brackets pass false here, so the first "]" ends the name.
            if (doubledEscapes && j + 1 < s.size() && s.at(j + 1) == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    // Without a closing quote the run reaches to the end of the text.
    return j;
}

}  // namespace

// The order of the tests matters: comments go before symbols, and blob literals before names.
// Blanks and comments leave no token, but start and length count source characters, quotes
// included, so callers can cut the text by them even where the token's own text was unquoted.
QList<Token> Tokenize(const QString& s)
{
    QList<Token> tokens;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            // Stops on the line break itself, which the next pass skips as a blank.
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            const int close = s.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        Token t;
        t.start = i;
        // Every token takes at least one character, which keeps the loop moving.
        int end = i + 1;
        if (c == QLatin1Char('\'')) {
            t.kind = Token::String;
            end = QuotedEnd(s, i, c, true);
            t.text = s.mid(i, end - i);
        } else if (c == QLatin1Char('[')) {
            t.kind = Token::Quoted;
            end = QuotedEnd(s, i, QLatin1Char(']'), false);
            // For [Call] at 0, end is 6 and the four characters from 1 are kept.
            t.text = s.mid(i + 1, end - i - 2);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            t.kind = Token::Quoted;
            end = QuotedEnd(s, i, c, true);
            t.text = s.mid(i + 1, end - i - 2);
            // Folds a doubled quote back to one, so the name compares equal to the real one.
            t.text.replace(QString(2, c), QString(c));
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            t.kind = Token::Number;
            // A sign belongs to the number only straight after an e: "1e-5" is one token, "1-5" is
            // three.
            while (end < n && (s.at(end).isLetterOrNumber() || s.at(end) == QLatin1Char('.') ||
                               ((s.at(end) == QLatin1Char('+') || s.at(end) == QLatin1Char('-')) &&
                                (s.at(end - 1) == QLatin1Char('e') || s.at(end - 1) == QLatin1Char('E')))))
                ++end;
            t.text = s.mid(i, end - i);
        } else if (c == QLatin1Char('?') || c == QLatin1Char(':') || c == QLatin1Char('@') ||
                   (c == QLatin1Char('$') && i + 1 < n && IsNameStart(s.at(i + 1)))) {
            t.kind = Token::Param;
            while (end < n && IsNameChar(s.at(end)))
                ++end;
            t.text = s.mid(i, end - i);
        } else if ((c == QLatin1Char('x') || c == QLatin1Char('X')) && i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
            t.kind = Token::String;  // a blob literal
            // The quoted run starts one character after the x. Were names tested first, X'0A'
            // would fall apart into a word and a string.
            end = QuotedEnd(s, i + 1, QLatin1Char('\''), true);
            t.text = s.mid(i, end - i);
        } else if (IsNameStart(c)) {
            t.kind = Token::Word;
            while (end < n && IsNameChar(s.at(end)))
                ++end;
            t.text = s.mid(i, end - i);
        } else {
            t.kind = Token::Symbol;
            // Two-character operators are taken whole, so that "==" reaches the ON parser as one
            // symbol. Any other character stands alone.
            static const char* const kPairs[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>"};
            for (const char* pair : kPairs) {
                if (s.mid(i, 2) == QLatin1String(pair)) {
                    end = i + 2;
                    break;
                }
            }
            t.text = s.mid(i, end - i);
        }
        t.length = end - i;
        tokens.append(t);
        i = end;
    }
    return tokens;
}

namespace {

bool IsAny(const Token& t, std::initializer_list<const char*> words)
{
    for (const char* w : words) {
        if (t.IsWord(w))
            return true;
    }
    return false;
}

bool IsClauseWord(const Token& t)
{
    return IsAny(t, {"FROM", "WHERE", "GROUP", "HAVING", "WINDOW", "ORDER", "LIMIT", "UNION", "INTERSECT",
                     "EXCEPT"});
}

// These words may not serve as an unquoted table name or alias. INDEXED and NOT are here for "t
// INDEXED BY x" and "t NOT INDEXED": the word is left unread, JoinOperator finds no JOIN there,
// and the statement is refused.
bool IsJoinWord(const Token& t)
{
    return IsAny(t, {"JOIN", "LEFT", "RIGHT", "FULL", "INNER", "CROSS", "NATURAL", "OUTER", "ON", "USING",
                     "INDEXED", "NOT"});
}

// Aggregates and window functions make a result that has no row of its own.
bool HasAggregate(const QList<Token>& t, int from, int to)
{
    // Scans at every parenthesis depth, so an aggregate inside a subquery of the range counts as
    // well. The function names need a "(" behind them, so a column called Count passes, and a "."
    // before the name rules it out.
    for (int i = from; i < to; ++i) {
        if (t.at(i).IsWord("OVER"))
            return true;
        if (i + 1 < to && t.at(i + 1).IsSymbol("(") && (i == 0 || !t.at(i - 1).IsSymbol(".")) &&
            IsAny(t.at(i), {"COUNT", "SUM", "AVG", "MIN", "MAX", "TOTAL", "GROUP_CONCAT"}))
            return true;
    }
    return false;
}

// Cuts the source from the first token of the half-open range to the end of its last, so comments
// and spacing between them survive.
QString Span(const QString& sql, const QList<Token>& t, int from, int to)
{
    if (from >= to)
        return QString();
    return sql.mid(t.at(from).start, t.at(to - 1).End() - t.at(from).start).trimmed();
}

// The FROM clause as a join tree of plain tables, parenthesised groups on the left side allowed.
class FromParser {
public:
    FromParser(const QList<Token>& tokens, int from, int to) : t_(tokens), i_(from), end_(to) {}

    // The whole range must be used up. A stray ")" ends JoinSequence without an error and is
    // caught by this comparison.
    bool Parse(QList<TableRef>& tables)
    {
        if (!JoinSequence(tables, true))
            return false;
        return i_ == end_;
    }

private:
    bool AtEnd() const { return i_ >= end_; }
    const Token& Cur() const { return t_.at(i_); }

    // Reads one item and then operator and item in turn, up to the end or to a ")" that is left
    // for the caller. Tables go into one flat list in reading order: "(a JOIN b ON ...) JOIN c ON
    // ..." gives a, b, c with First, Inner, Inner.
    bool JoinSequence(QList<TableRef>& tables, bool first)
    {
        if (!Item(tables, first ? JoinKind::First : JoinKind::Inner, true))
            return false;
        while (!AtEnd() && !Cur().IsSymbol(")")) {
            JoinKind kind;
            if (!JoinOperator(kind))
                return false;
            const int before = tables.size();
            if (!Item(tables, kind, false))
                return false;
            // The ON condition below is stored in the last table, so the item just read must have
            // added exactly one.
            if (tables.size() != before + 1)
                return false;
            if (!AtEnd() && Cur().IsWord("ON")) {
                ++i_;
                OnCondition(tables.last());
            } else if (!AtEnd() && Cur().IsWord("USING")) {
                return false;
            } else if (kind != JoinKind::Cross) {
                // A JOIN or LEFT JOIN without ON has no pairs to describe it, so the flag is
                // cleared. A comma or CROSS JOIN without ON keeps it set with an empty list.
                tables.last().onOnlyPairs = false;
            }
        }
        return true;
    }

    // On success the cursor stands on the first token of the next item; an operator with nothing
    // behind it fails.
    bool JoinOperator(JoinKind& kind)
    {
        if (Cur().IsSymbol(",")) {
            ++i_;
            kind = JoinKind::Cross;
            return true;
        }
        kind = JoinKind::Inner;
        // NATURAL matches columns that the text does not list, and RIGHT and FULL can give rows
        // without a left-hand table row. Such joins are refused.
        if (Cur().IsWord("NATURAL") || Cur().IsWord("RIGHT") || Cur().IsWord("FULL"))
            return false;
        if (Cur().IsWord("LEFT")) {
            kind = JoinKind::Left;
            ++i_;
            if (!AtEnd() && Cur().IsWord("OUTER"))
                ++i_;
        } else if (Cur().IsWord("INNER")) {
            ++i_;
        } else if (Cur().IsWord("CROSS")) {
            kind = JoinKind::Cross;
            ++i_;
        }
        if (AtEnd() || !Cur().IsWord("JOIN"))
            return false;
        ++i_;
        return !AtEnd();
    }

    bool Item(QList<TableRef>& tables, JoinKind kind, bool leftSide)
    {
        if (AtEnd())
            return false;
        if (Cur().IsSymbol("(")) {
            // A group is accepted as the first item of a sequence but not to the right of a join,
            // and a subquery in neither place.
            if (!leftSide || i_ + 1 >= end_ || t_.at(i_ + 1).IsWord("SELECT") || t_.at(i_ + 1).IsWord("WITH"))
                return false;
            ++i_;
            if (!JoinSequence(tables, tables.isEmpty()))
                return false;
            if (AtEnd() || !Cur().IsSymbol(")"))
                return false;
            ++i_;
            return true;
        }
        if (!Cur().IsName() || IsClauseWord(Cur()) || IsJoinWord(Cur()))
            return false;
        TableRef ref;
        ref.name = Cur().text;
        ref.join = kind;
        ++i_;
        if (!AtEnd() && Cur().IsSymbol(".")) {  // schema.table
            // Only the main schema is accepted. The prefix is dropped and the table is recorded
            // under its bare name.
            if (ref.name.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0 || i_ + 1 >= end_)
                return false;
            ++i_;
            ref.name = Cur().text;
            ++i_;
        }
        if (!AtEnd() && Cur().IsSymbol("("))
            return false;  // a table-valued function
        if (!AtEnd() && Cur().IsWord("AS"))
            ++i_;
        // Join words are tested so that in "a LEFT JOIN b" LEFT is not read as the alias of a.
        if (!AtEnd() && Cur().IsName() && !IsJoinWord(Cur()) && !IsClauseWord(Cur())) {
            ref.alias = Cur().text;
            ++i_;
        }
        if (ref.alias.isEmpty())
            ref.alias = ref.name;
        tables.append(ref);
        return true;
    }

    void OnCondition(TableRef& ref)
    {
        // The condition runs to the next join operator or the ")" that closes the group.
        const int from = i_;
        int depth = 0;
        while (!AtEnd()) {
            const Token& c = Cur();
            if (c.IsSymbol("("))
                ++depth;
            else if (c.IsSymbol(")")) {
                // This ")" closes the group around the join and is left for Item to consume.
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && (c.IsSymbol(",") || IsAny(c, {"JOIN", "LEFT", "INNER", "CROSS", "NATURAL",
                                                                     "RIGHT", "FULL"})))
                break;
            ++i_;
        }
        Conjuncts(from, i_, ref);
    }

    void Conjuncts(int from, int to, TableRef& ref)
    {
        // Strip parentheses that enclose the whole range.
        while (to - from >= 2 && t_.at(from).IsSymbol("(") && ClosingOf(from) == to - 1) {
            ++from;
            --to;
        }
        int depth = 0;
        int start = from;
        // Runs one step past the last token so that the final piece is handed over too; i == to is
        // tested before any token is read at i. An empty range yields one empty piece, which
        // clears onOnlyPairs.
        for (int i = from; i <= to; ++i) {
            if (i == to || (depth == 0 && t_.at(i).IsWord("AND"))) {
                Conjunct(start, i, ref);
                start = i + 1;
                continue;
            }
            if (t_.at(i).IsSymbol("("))
                ++depth;
            else if (t_.at(i).IsSymbol(")"))
                --depth;
        }
    }

    int ClosingOf(int open) const
    {
        int depth = 0;
        for (int i = open; i < end_; ++i) {
            if (t_.at(i).IsSymbol("("))
                ++depth;
            else if (t_.at(i).IsSymbol(")") && --depth == 0)
                return i;
        }
        return -1;
    }

    // Accepts exactly column, equals sign, column, with nothing behind. "a.id = b.id" is added as
    // a pair; "a.id = 5" or "a.id = b.id OR a.x = b.x" clears onOnlyPairs, while pairs found in
    // other pieces stay listed.
    void Conjunct(int from, int to, TableRef& ref)
    {
        while (to - from >= 2 && t_.at(from).IsSymbol("(") && ClosingOf(from) == to - 1) {
            ++from;
            --to;
        }
        int i = from;
        ColumnRef left, right;
        if (Column(i, to, left) && i < to && (t_.at(i).IsSymbol("=") || t_.at(i).IsSymbol("==")) &&
            Column(++i, to, right) && i == to) {
            ref.on.append({left, right});
            return;
        }
        ref.onOnlyPairs = false;
    }

    // Moves i past the column on success and leaves it alone on failure. Of a three-part name it
    // takes two parts, and the remaining "." then fails the caller's test.
    bool Column(int& i, int to, ColumnRef& col) const
    {
        if (i >= to || !t_.at(i).IsName())
            return false;
        if (i + 1 < to && t_.at(i + 1).IsSymbol(".")) {
            if (i + 2 >= to || !t_.at(i + 2).IsName())
                return false;
            col = {t_.at(i).text, t_.at(i + 2).text};
            i += 3;
            return true;
        }
        col = {QString(), t_.at(i).text};
        ++i;
        return true;
    }

    // A reference: the token list must outlive the parser.
    const QList<Token>& t_;
    // The shared cursor. The parsing steps leave it on the first token they did not consume.
    int i_;
    int end_;
};

}  // namespace

// Each early return hands back parts with keyable still false. Callers must test that flag first,
// since a FROM clause that fails halfway can leave some tables in the list.
SelectParts ParseSelect(const QString& sql)
{
    SelectParts parts;
    const QList<Token> t = Tokenize(sql);
    int n = t.size();
    while (n > 0 && t.at(n - 1).IsSymbol(";"))
        --n;
    if (n == 0 || !t.at(0).IsWord("SELECT"))
        return parts;
    int listStart = 1;
    // A DISTINCT row may stand for several table rows, so it has no row id of its own.
    if (listStart < n && t.at(listStart).IsWord("DISTINCT"))
        return parts;
    if (listStart < n && t.at(listStart).IsWord("ALL"))
        ++listStart;

    // Where each clause starts, at the outer level.
    int fromAt = -1, whereAt = -1, orderAt = -1, limitAt = -1;
    int depth = 0;
    for (int i = listStart; i < n; ++i) {
        const Token& c = t.at(i);
        if (c.IsSymbol("(")) {
            ++depth;
            continue;
        }
        if (c.IsSymbol(")")) {
            --depth;
            continue;
        }
        // Clause words inside parentheses belong to a subquery or an expression.
        if (depth != 0)
            continue;
        if (c.IsSymbol(";"))
            return parts;  // a second statement
        if (c.IsWord("FROM") && fromAt < 0)
            fromAt = i;
        else if (c.IsWord("WHERE") && whereAt < 0)
            whereAt = i;
        else if (c.IsWord("ORDER") && orderAt < 0)
            orderAt = i;
        else if (c.IsWord("LIMIT") && limitAt < 0)
            limitAt = i;
        else if (IsAny(c, {"GROUP", "HAVING", "WINDOW", "UNION", "INTERSECT", "EXCEPT"}))
            return parts;
    }
    if (fromAt < 0)
        return parts;
    // Each clause ends where the next one present begins. In "SELECT a FROM t ORDER BY a LIMIT 5"
    // FROM is token 2, ORDER 4 and LIMIT 7, so fromEnd is 4 and orderEnd is 7.
    const int fromEnd = whereAt >= 0 ? whereAt : orderAt >= 0 ? orderAt : limitAt >= 0 ? limitAt : n;
    const int whereEnd = orderAt >= 0 ? orderAt : limitAt >= 0 ? limitAt : n;
    const int orderEnd = limitAt >= 0 ? limitAt : n;
    // The ends above hold only for clauses in their normal order.
    if ((whereAt >= 0 && whereAt < fromAt) || (orderAt >= 0 && orderAt < std::max(fromAt, whereAt)) ||
        (limitAt >= 0 && limitAt < std::max({fromAt, whereAt, orderAt})))
        return parts;
    if (orderAt >= 0 && (orderAt + 1 >= n || !t.at(orderAt + 1).IsWord("BY")))
        return parts;
    // A clause without its body ("WHERE" with no condition, "ORDER BY" with no key) is not dropped:
    // read whole, the engine refuses it as the syntax error it is.
    if ((whereAt >= 0 && whereAt + 1 >= whereEnd) || (orderAt >= 0 && orderAt + 2 >= orderEnd) ||
        (limitAt >= 0 && limitAt + 1 >= n))
        return parts;
    // The WHERE clause is not scanned, so a COUNT in a subquery there does not make the statement
    // unkeyable.
    if (HasAggregate(t, listStart, fromAt) || (orderAt >= 0 && HasAggregate(t, orderAt, orderEnd)))
        return parts;

    FromParser from(t, fromAt + 1, fromEnd);
    if (!from.Parse(parts.tables) || parts.tables.isEmpty())
        return parts;

    parts.selectList = Span(sql, t, listStart, fromAt);
    parts.from = Span(sql, t, fromAt + 1, fromEnd);
    if (whereAt >= 0)
        parts.where = Span(sql, t, whereAt + 1, whereEnd);
    if (orderAt >= 0)
        parts.orderBy = Span(sql, t, orderAt + 2, orderEnd);
    if (limitAt >= 0)
        parts.limit = Span(sql, t, limitAt + 1, n);
    parts.keyable = !parts.selectList.isEmpty();
    return parts;
}

// With offset 2, "a = ? AND b = ?3 AND c = ?" becomes ?3, ?5 and ?6, and count receives 4.
QString NumberParameters(const QString& sql, int offset, int* count)
{
    const QList<Token> tokens = Tokenize(sql);
    QString out;
    int last = 0;
    int plain = offset;
    int highest = offset;
    for (const Token& t : tokens) {
        // Named parameters (":x", "@x", "$x") stay as written and are not counted.
        if (t.kind != Token::Param || !t.text.startsWith(QLatin1Char('?')))
            continue;
        int number;
        if (t.text.size() == 1) {
            number = ++plain;
        } else {
            number = t.text.mid(1).toInt() + offset;
            // A plain "?" continues from the highest number so far, as the engine itself numbers
            // them.
            plain = std::max(plain, number);
        }
        highest = std::max(highest, number);
        out += sql.mid(last, t.start - last);
        out += QLatin1Char('?') + QString::number(number);
        last = t.End();
    }
    out += sql.mid(last);
    // The highest number used, not how many markers there are: a lone "?5" gives 5. The pointer
    // may be null.
    if (count)
        *count = highest - offset;
    return out;
}

// Looks for a token other than ";" after the first ";" outside parentheses. Trailing comments do
// not count because they produce no tokens.
bool HasSecondStatement(const QString& sql)
{
    const QList<Token> tokens = Tokenize(sql);
    bool seenEnd = false;
    int depth = 0;
    for (const Token& t : tokens) {
        if (seenEnd) {
            if (!t.IsSymbol(";"))
                return true;
            continue;
        }
        if (t.IsSymbol("("))
            ++depth;
        else if (t.IsSymbol(")"))
            --depth;
        else if (t.IsSymbol(";") && depth <= 0)
            seenEnd = true;
    }
    return false;
}

// Takes everything after the first unquoted AS, so a view named [As] does not mislead it. Gives an
// empty string when no AS with text behind it is found.
QString ViewSelect(const QString& createSql)
{
    const QList<Token> tokens = Tokenize(createSql);
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).IsWord("AS") && i + 1 < tokens.size())
            return createSql.mid(tokens.at(i + 1).start).trimmed();
    }
    return QString();
}

// Opening parentheses are skipped, so "(select 1)" gives "SELECT". Any other token before the
// first word gives an empty string.
QString FirstWord(const QString& sql)
{
    const QList<Token> tokens = Tokenize(sql);
    for (const Token& t : tokens) {
        if (t.kind == Token::Word)
            return t.text.toUpper();
        if (!t.IsSymbol("("))
            break;
    }
    return QString();
}

}  // namespace Dao::Sql
