/*
 * Turns expression text into a node tree by recursive descent, with one cursor, pos_, that every
 * method moves forward through the shared text. ParseExpressionText builds a Parser and calls Run
 * once. Run goes down through the levels: or/xor, and, not, comparison, additive, multiplicative
 * and unary, and then to primary. Each binary level loops left to right, so its operators group to
 * the left. Every node stores the text offset of its operator or operand so that an evaluation
 * error can point at it. Fail throws, so a parse either returns a whole tree or stops at the first
 * error, and the Nesting guard limits how deep the recursion can go.
 */
#include "report/expressions/frxExpressionParser.h"

#include <cmath>

namespace frx::expr {

namespace {

    // Any Unicode letter can start a name, so names are not limited to ASCII.
    bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
    bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
    // Only ASCII 0 to 9 count here; other scripts' digits, which QChar::isDigit would accept, do
    // not start or continue a number.
    bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

    // Holds the parse state for one call; it is built and discarded inside ParseExpressionText.
    class Parser {
    public:
        // The text is held by reference, so it must outlive the parser; ParseExpressionText keeps
        // it alive for the whole call.
        Parser(const QString& text, qsizetype start, std::optional<QChar> closing)
            : text_(text)
            , pos_(start)
            , closing_(closing)
        {
        }

        // Parses one full expression and then checks what stops it. With a closing character, the
        // returned end points at that character and does not step past it. Without one, nothing
        // may follow but blanks.
        ParsedExpression Run()
        {
            NodePtr root = orExpression();
            skipSpace();
            qsizetype formatStart = -1;
            // The format is not parsed: the cursor just skips to the "]". For "[Total #n0.00]",
            // formatStart is the offset of "#" and end is the offset of "]". A "#" followed by any
            // other letter falls through to the closing check and fails there.
            if (closing_ == u']' && peek() == u'#' && QStringLiteral("nNdDbB").contains(peek(1))) {
                // "[<x> #n0.00]": the value's own format runs to the "]".
                formatStart = pos_;
                while (!atEnd() && peek() != u']')
                    ++pos_;
            }
            if (closing_) {
                if (atEnd())
                    Fail(QStringLiteral("missing \"%1\" after the expression").arg(*closing_), here());
                if (peek() != *closing_)
                    failUnexpected();
            } else if (!atEnd()) {
                failUnexpected();
            }
            // The length is checked only after a successful parse. It counts from start up to the
            // closing character or the end, so 65537 characters of valid syntax are still
            // rejected.
            if (pos_ - start_ > kMaxExpressionLength)
                Fail(QStringLiteral("expression too long (maximum %1 characters)").arg(kMaxExpressionLength),
                    static_cast<int>(start_));
            return { std::move(root), pos_, formatStart };
        }

    private:
        // Counts one level of nesting for as long as it lives.
        class Nesting {
        public:
            explicit Nesting(Parser& p)
                : parser_(p)
            {
                if (++parser_.nesting_ > kMaxNesting)
                    Fail(QStringLiteral("expression nested too deeply (maximum %1 levels)").arg(kMaxNesting),
                        parser_.here());
            }
            ~Nesting() { --parser_.nesting_; }
            Nesting(const Nesting&) = delete;
            Nesting& operator=(const Nesting&) = delete;

        private:
            Parser& parser_;
        };

        // peek() past the end returns a null QChar, so any test against a real character is false
        // there. Several checks still add atEnd() so that a null character inside the text is not
        // mistaken for the end.
        [[nodiscard]] bool atEnd() const { return pos_ >= text_.size(); }
        [[nodiscard]] QChar peek(qsizetype ahead = 0) const
        {
            return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : QChar();
        }
        [[nodiscard]] int here() const { return static_cast<int>(pos_); }

        void skipSpace()
        {
            while (!atEnd() && peek().isSpace())
                ++pos_;
        }

        // When an identifier starts at the cursor, the whole word, cut to 40 characters, goes into
        // the message. For "1 total", the message says unexpected "total" rather than reporting
        // only "t".
        [[noreturn]] void failUnexpected()
        {
            if (atEnd())
                Fail(QStringLiteral("unexpected end of expression"), here());
            if (isIdentStart(peek())) {
                qsizetype end = pos_;
                while (end < text_.size() && isIdentPart(text_[end]))
                    ++end;
                Fail(QStringLiteral("unexpected \"%1\"").arg(text_.mid(pos_, std::min<qsizetype>(end - pos_, 40))),
                    here());
            }
            Fail(QStringLiteral("unexpected character \"%1\"").arg(peek()), here());
        }

        // A keyword as a whole word, letter case ignored; consumed when found.
        bool keyword(QLatin1StringView word)
        {
            skipSpace();
            const qsizetype n = word.size();
            if (pos_ + n > text_.size() || QStringView(text_).mid(pos_, n).compare(word, Qt::CaseInsensitive) != 0)
                return false;
            if (pos_ + n < text_.size() && (isIdentPart(text_[pos_ + n]) || text_[pos_ + n] == u'#'))
                return false;
            pos_ += n;
            return true;
        }

        // No word boundary is checked here, so callers must try longer symbols first.
        bool symbol(QLatin1StringView s)
        {
            skipSpace();
            if (QStringView(text_).mid(pos_).startsWith(s)) {
                pos_ += s.size();
                return true;
            }
            return false;
        }

        // Lowest precedence. "or" and "xor" share one level and group to the left: "a or b xor c"
        // is (a or b) xor c.
        NodePtr orExpression()
        {
            NodePtr left = andExpression();
            for (;;) {
                // The blanks are skipped before the position is taken, so at points at the keyword
                // and not at the space before it.
                skipSpace();
                const int at = here();
                BinaryOp op;
                if (keyword(QLatin1StringView("or")))
                    op = BinaryOp::Or;
                else if (keyword(QLatin1StringView("xor")))
                    op = BinaryOp::Xor;
                else
                    return left;
                left = std::make_unique<BinaryNode>(op, std::move(left), andExpression(), at);
            }
        }

        NodePtr andExpression()
        {
            NodePtr left = notExpression();
            for (;;) {
                skipSpace();
                const int at = here();
                if (!keyword(QLatin1StringView("and")))
                    return left;
                left = std::make_unique<BinaryNode>(BinaryOp::And, std::move(left), notExpression(), at);
            }
        }

        // "not" binds more loosely than comparison, so "not a = b" is not (a = b). Each extra
        // "not" in "not not x" recurses and counts one nesting level.
        NodePtr notExpression()
        {
            skipSpace();
            const int at = here();
            if (keyword(QLatin1StringView("not"))) {
                Nesting level(*this);
                return std::make_unique<UnaryNode>(UnaryOp::Not, notExpression(), at);
            }
            return comparison();
        }

        // Comparisons chain to the left: "a < b < c" compares the boolean result of a < b with c.
        // Because additive parses first, "a + 1 = b" compares the sum.
        NodePtr comparison()
        {
            NodePtr left = additive();
            for (;;) {
                skipSpace();
                const int at = here();
                BinaryOp op;
                // "<=", ">=" and "<>" must be tried before "<" and ">". Otherwise "<=" would be
                // read as "<" followed by an operand starting with "=", which fails.
                if (symbol(QLatin1StringView("<=")))
                    op = BinaryOp::LessEqual;
                else if (symbol(QLatin1StringView(">=")))
                    op = BinaryOp::GreaterEqual;
                else if (symbol(QLatin1StringView("<>")))
                    op = BinaryOp::NotEqual;
                else if (symbol(QLatin1StringView("<")))
                    op = BinaryOp::Less;
                else if (symbol(QLatin1StringView(">")))
                    op = BinaryOp::Greater;
                else if (symbol(QLatin1StringView("=")))
                    op = BinaryOp::Equal;
                else
                    return left;
                left = std::make_unique<BinaryNode>(op, std::move(left), additive(), at);
            }
        }

        NodePtr additive()
        {
            NodePtr left = multiplicative();
            for (;;) {
                skipSpace();
                const int at = here();
                BinaryOp op;
                if (symbol(QLatin1StringView("+")))
                    op = BinaryOp::Add;
                else if (symbol(QLatin1StringView("-")))
                    op = BinaryOp::Subtract;
                else
                    return left;
                left = std::make_unique<BinaryNode>(op, std::move(left), multiplicative(), at);
            }
        }

        // "div" and "mod" are keywords, so "7 div 2" needs the whole-word check; "7 divide" parses
        // as 7 followed by an unexpected word.
        NodePtr multiplicative()
        {
            NodePtr left = unary();
            for (;;) {
                skipSpace();
                const int at = here();
                BinaryOp op;
                if (symbol(QLatin1StringView("*")))
                    op = BinaryOp::Multiply;
                else if (symbol(QLatin1StringView("/")))
                    op = BinaryOp::Divide;
                else if (keyword(QLatin1StringView("div")))
                    op = BinaryOp::IntDiv;
                else if (keyword(QLatin1StringView("mod")))
                    op = BinaryOp::Mod;
                else
                    return left;
                left = std::make_unique<BinaryNode>(op, std::move(left), unary(), at);
            }
        }

        // A sign binds tighter than "*" and "/", and signs can repeat: "- -x" nests two
        // UnaryNodes.
        NodePtr unary()
        {
            skipSpace();
            const int at = here();
            UnaryOp op;
            if (symbol(QLatin1StringView("-")))
                op = UnaryOp::Negate;
            else if (symbol(QLatin1StringView("+")))
                op = UnaryOp::Plus;
            else
                return primary();
            // A negative number is one literal, so "-9223372036854775808" is
            // the smallest integer and "-5" costs nothing per evaluation.
            skipSpace();
            // Blanks after the sign are already skipped, so "- 5" is also the literal -5 and takes
            // the position of the "-". "-$FF" does not start with a digit, so it becomes a Negate
            // node over the hex value.
            if (op == UnaryOp::Negate && isDigit(peek()))
                return number(at);
            Nesting level(*this);
            return std::make_unique<UnaryNode>(op, unary(), at);
        }

        // Chooses the operand by its first character. Parentheses produce no node of their own,
        // because the inner tree is returned directly.
        NodePtr primary()
        {
            skipSpace();
            if (atEnd())
                failUnexpected();
            const QChar c = peek();
            if (isDigit(c) || c == u'$')
                return number(-1);
            if (c == u'\'')
                return std::make_unique<ConstantNode>(QVariant(quoted(u'\'', QStringLiteral("text"))), here());
            if (c == u'<')
                return field();
            // The "(" is consumed only after Nesting accepts the new level, so a depth error
            // reports the position of the bracket.
            if (c == u'(') {
                Nesting level(*this);
                ++pos_;
                NodePtr inner = orExpression();
                expect(u')');
                return inner;
            }
            if (isIdentStart(c))
                return name();
            failUnexpected();
        }

        // At the end, peek() gives a null character, so both messages name the expected character.
        // Only the second quotes what was found instead.
        void expect(QChar c)
        {
            skipSpace();
            if (peek() != c || atEnd()) {
                if (atEnd())
                    Fail(QStringLiteral("expected \"%1\" but the expression ends").arg(c), here());
                Fail(QStringLiteral("expected \"%1\" but found \"%2\"").arg(c, peek()), here());
            }
            ++pos_;
        }

        // A number literal; `minus` is the position of a "-" before it, -1 if none.
        NodePtr number(int minus)
        {
            const int at = minus >= 0 ? minus : here();
            const qsizetype start = pos_;
            if (peek() == u'$') {
                ++pos_;
                const qsizetype from = pos_;
                while (isDigit(peek()) || (peek().toLower() >= u'a' && peek().toLower() <= u'f'))
                    ++pos_;
                bool ok = false;
                const qlonglong v = QStringView(text_).mid(from, pos_ - from).toLongLong(&ok, 16);
                if (!ok)
                    Fail(QStringLiteral("bad hexadecimal number \"%1\"")
                             .arg(text_.mid(start, std::min(pos_ - start, qsizetype(40)))),
                        at);
                return std::make_unique<ConstantNode>(QVariant(v), at);
            }
            bool isFloat = false;
            while (isDigit(peek()))
                ++pos_;
            if (peek() == u'.' && isDigit(peek(1))) {
                isFloat = true;
                ++pos_;
                while (isDigit(peek()))
                    ++pos_;
            }
            if (peek() == u'e' || peek() == u'E') {
                isFloat = true;
                ++pos_;
                if (peek() == u'+' || peek() == u'-')
                    ++pos_;
                if (!isDigit(peek()))
                    Fail(QStringLiteral("bad number \"%1\"")
                             .arg(text_.mid(start, std::min(pos_ - start, qsizetype(40)))),
                        at);
                while (isDigit(peek()))
                    ++pos_;
            }
            // The "-" is put back in front of the digits, so -9223372036854775808 fits in
            // qlonglong. Without the sign, 9223372036854775808 fails the integer read and becomes
            // a double below.
            const QString digits = (minus >= 0 ? QStringLiteral("-") : QString()) + text_.mid(start, pos_ - start);
            bool ok = false;
            if (!isFloat) {
                const qlonglong v = digits.toLongLong(&ok);
                if (ok)
                    return std::make_unique<ConstantNode>(QVariant(v), at);
            }
            // A whole number too large for 64 bits reads as a float.
            const double v = digits.toDouble(&ok);
            // "1e400" reads as infinity and is rejected here instead of becoming a constant.
            if (!ok || !std::isfinite(v))
                Fail(QStringLiteral("number out of range \"%1\"").arg(digits.left(40)), at);
            return std::make_unique<ConstantNode>(QVariant(v), at);
        }

        // 'text' or "name" with the quote doubled inside; pos_ is at the opening quote.
        QString quoted(QChar quote, const QString& what)
        {
            const int at = here();
            ++pos_;
            QString value;
            for (;;) {
                if (atEnd())
                    Fail(QStringLiteral("unterminated %1").arg(what), at);
                const QChar c = text_[pos_++];
                if (c == quote) {
                    if (peek() != quote || atEnd())
                        return value;
                    ++pos_;
                }
                value.append(c);
            }
        }

        // A data set or field name in <...>: quoted, or up to ".", ">" or a blank.
        QString fieldPart(int fieldStart)
        {
            if (peek() == u'"')
                return quoted(u'"', QStringLiteral("name"));
            const qsizetype from = pos_;
            while (
                !atEnd() && peek() != u'.' && peek() != u'>' && peek() != u'"' && peek() != u'<' && !peek().isSpace())
                ++pos_;
            if (pos_ == from) {
                if (atEnd())
                    Fail(QStringLiteral("unterminated field reference"), fieldStart);
                Fail(QStringLiteral("expected a name in the field reference"), here());
            }
            return text_.mid(from, pos_ - from);
        }

        // <data set.field> or <variable>.
        NodePtr field()
        {
            const int at = here();
            ++pos_;
            const QString first = fieldPart(at);
            if (peek() == u'>') {
                ++pos_;
                return std::make_unique<NameNode>(first, nullptr, at);
            }
            if (peek() != u'.') {
                if (atEnd())
                    Fail(QStringLiteral("unterminated field reference"), at);
                Fail(QStringLiteral("expected \".\" or \">\" in the field reference"), here());
            }
            ++pos_;
            const QString second = fieldPart(at);
            if (peek() != u'>' || atEnd()) {
                if (atEnd())
                    Fail(QStringLiteral("unterminated field reference"), at);
                Fail(QStringLiteral("expected \">\" after the field name"), here());
            }
            ++pos_;
            return std::make_unique<FieldNode>(first, second, at);
        }

        // frxsttemp."DESCR1" or frxsttemp.ITEM, as the designer writes a
        // dropped field: the same reference as <frxsttemp."DESCR1">. pos_ is at
        // the dot; the field part is quoted or a plain word.
        NodePtr bareField(const QString& dataSet, int at)
        {
            ++pos_;
            if (peek() == u'"')
                return std::make_unique<FieldNode>(dataSet, quoted(u'"', QStringLiteral("name")), at);
            const qsizetype from = pos_;
            while (isIdentPart(peek()))
                ++pos_;
            return std::make_unique<FieldNode>(dataSet, text_.mid(from, pos_ - from), at);
        }

        // Reads a word and its trailing "#" signs, then decides in order: an operator keyword (an
        // error), a dotted field reference, True, False or Null, and then a variable or a
        // function.
        NodePtr name()
        {
            const int at = here();
            const qsizetype from = pos_;
            while (isIdentPart(peek()))
                ++pos_;
            while (peek() == u'#') // Page#, TotalPages#, Line#
                ++pos_;
            const QString word = text_.mid(from, pos_ - from);
            // Operator keywords reach this point only in operand position, as in "1 + and" or
            // "-not x". Here they are errors instead of names.
            for (const char* reserved : { "and", "or", "xor", "not", "div", "mod" })
                if (word.compare(QLatin1String(reserved), Qt::CaseInsensitive) == 0)
                    Fail(QStringLiteral("unexpected \"%1\"").arg(word), at);
            // The dotted form is checked before True, False and Null, so "True.x" is a field
            // reference. A name ending in "#" never starts one.
            if (peek() == u'.' && (peek(1) == u'"' || isIdentPart(peek(1))) && !word.endsWith(u'#'))
                return bareField(word, at);
            if (word.compare(u"True", Qt::CaseInsensitive) == 0)
                return std::make_unique<ConstantNode>(QVariant(true), at);
            if (word.compare(u"False", Qt::CaseInsensitive) == 0)
                return std::make_unique<ConstantNode>(QVariant(false), at);
            if (word.compare(u"Null", Qt::CaseInsensitive) == 0)
                return std::make_unique<ConstantNode>(QVariant(), at);
            const FunctionDef* function = FindFunction(word);
            skipSpace();
            // Because the blanks are skipped first, "Sum (x)" is still a call. A function without
            // parentheses is accepted only when it needs no arguments, and the node then keeps the
            // function it found.
            if (peek() != u'(' || atEnd()) {
                if (function && function->minArguments > 0)
                    Fail(QStringLiteral("%1 needs arguments").arg(QLatin1String(function->name)), at);
                return std::make_unique<NameNode>(word, function, at);
            }
            if (!function)
                Fail(QStringLiteral("unknown function \"%1\"").arg(word.left(40)), at);
            Nesting level(*this);
            ++pos_;
            std::vector<NodePtr> arguments;
            skipSpace();
            if (peek() == u')' && !atEnd()) {
                ++pos_;
            } else {
                for (;;) {
                    // The limit is checked before each argument is parsed. One argument too many
                    // is reported at the function name as soon as its comma has been passed,
                    // before that argument is read.
                    if (static_cast<int>(arguments.size()) == function->maxArguments)
                        failArgumentCount(*function, at);
                    arguments.push_back(orExpression());
                    skipSpace();
                    if (peek() == u',' && !atEnd()) {
                        ++pos_;
                        continue;
                    }
                    expect(u')');
                    break;
                }
            }
            if (static_cast<int>(arguments.size()) < function->minArguments)
                failArgumentCount(*function, at);
            // IIF becomes a ConditionalNode instead of a CallNode. This reads arguments 0 to 2,
            // which relies on the argument-count checks above having allowed exactly that many.
            if (QLatin1String(function->name) == u"IIF")
                return std::make_unique<ConditionalNode>(
                    std::move(arguments[0]), std::move(arguments[1]), std::move(arguments[2]), at);
            return std::make_unique<CallNode>(*function, std::move(arguments), at);
        }

        // With minimum 1 and maximum 1, the message reads "takes 1 argument". With 0 and 1, it
        // reads "takes 0 to 1 argument", because the plural depends on the maximum alone.
        [[noreturn]] void failArgumentCount(const FunctionDef& f, int at)
        {
            const QString expected = f.minArguments == f.maxArguments
                ? QString::number(f.minArguments)
                : QStringLiteral("%1 to %2").arg(f.minArguments).arg(f.maxArguments);
            Fail(QStringLiteral("%1 takes %2 argument%3")
                     .arg(QLatin1String(f.name), expected, f.maxArguments == 1 ? QString() : QStringLiteral("s")),
                at);
        }

        const QString& text_;
        qsizetype pos_;
        // Members are initialised in declaration order, and pos_ comes first, so start_ gets the
        // start offset passed to the constructor.
        qsizetype start_ = pos_;
        std::optional<QChar> closing_;
        // The current depth of the Nesting guards that are still alive.
        int nesting_ = 0;
    };

} // namespace

ParsedExpression ParseExpressionText(const QString& text, qsizetype start, std::optional<QChar> closing)
{
    return Parser(text, start, closing).Run();
}

} // namespace frx::expr
