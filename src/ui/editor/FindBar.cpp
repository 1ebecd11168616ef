#include "FindBar.h"

#include "CodeEditor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace quorvel::ui {

namespace {

using namespace Qt::StringLiterals;

constexpr int maxDecoratedMatches = 2000; // beyond that the count still says how many there are
constexpr int recountDelayMs = 150;
// Each mark costs the text box a pass over every row its line is wrapped into: the matches in a longer line are
// counted and found, not marked.
constexpr int maxMarkedLine = 20000;

// A whole word stands between characters that cannot be part of a CSS name ("color" is not in "background-color").
const QString wordStart = u"(?<![\\w-])(?:"_s;
const QString wordEnd = u")(?![\\w-])"_s;

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* push = new QPushButton(caption, parent);
    push->setAutoDefault(false);
    push->setFocusPolicy(Qt::TabFocus);
    return push;
}

// A text field of the bar; `keys` sees its keys first (Return, Esc).
QLineEdit* field(const QString& name, const QString& placeholder, QWidget* parent, QObject* keys) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumWidth(90);
    edit->installEventFilter(keys);
    return edit;
}

// A block's lines: it may hold several, each after a U+2028 (see LineMap). The start of each in the block's
// text, and its length.
struct LineSpan {
    int start;
    int length;
};

std::vector<LineSpan> linesOf(const QString& blockText) {
    std::vector<LineSpan> lines;
    qsizetype start = 0;
    for (qsizetype end = blockText.indexOf(QChar::LineSeparator); end >= 0;
         end = blockText.indexOf(QChar::LineSeparator, start)) {
        lines.push_back({static_cast<int>(start), static_cast<int>(end - start)});
        start = end + 1;
    }
    lines.push_back({static_cast<int>(start), static_cast<int>(blockText.size() - start)});
    return lines;
}

// A block's text as the search reads it: a no-break space matches a space, as in the document's own search.
QString searchedText(const QTextBlock& block) {
    QString text = block.text();
    text.replace(QChar::Nbsp, u' ');
    return text;
}

QTextCursor selectionOf(QTextDocument* document, int position, int length) {
    QTextCursor cursor(document);
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    return cursor;
}

// The first match in the line at or after `offset`, or the last one that starts at or before it.
QRegularExpressionMatch matchInLine(const QRegularExpression& pattern, QStringView line, int offset, bool backward) {
    if (!backward)
        return pattern.match(line, offset);
    QRegularExpressionMatch last;
    for (auto it = pattern.globalMatch(line); it.hasNext();) {
        QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > offset)
            break;
        last = std::move(match);
    }
    return last;
}

QHBoxLayout* rowLayout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    return layout;
}

} // namespace

FindBar::FindBar(CodeEditor* editor) : editor_(editor) {
    setObjectName(u"findBar"_s);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    auto* searchRow = new QWidget(this);
    QHBoxLayout* layout = rowLayout(searchRow);
    search_ = field(u"findText"_s, u"検索する文字列"_s, searchRow, this);
    QPushButton* previous = button(u"前へ"_s, searchRow);
    QPushButton* next = button(u"次へ"_s, searchRow);
    case_ = new QCheckBox(u"大文字と小文字を区別"_s, searchRow);
    word_ = new QCheckBox(u"単語単位"_s, searchRow);
    regex_ = new QCheckBox(u"正規表現"_s, searchRow);
    status_ = new QLabel(searchRow);
    status_->setObjectName(u"findStatus"_s);
    status_->setTextFormat(Qt::PlainText);
    auto* closeButton = new QToolButton(searchRow);
    closeButton->setText(u"×"_s);
    closeButton->setToolTip(u"閉じる (Esc)"_s);
    closeButton->setAutoRaise(true);
    closeButton->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(search_, 1);
    for (QWidget* widget : std::initializer_list<QWidget*>{previous, next, case_, word_, regex_})
        layout->addWidget(widget);
    layout->addWidget(status_, 1);
    layout->addWidget(closeButton);
    rows->addWidget(searchRow);
    rows->addWidget(createReplaceRow());

    recount_ = new QTimer(this);
    recount_->setSingleShot(true);
    recount_->setInterval(recountDelayMs);
    connect(recount_, &QTimer::timeout, this, &FindBar::countMatches);
    const auto searchChanged = [this] {
        recount_->start();
        emit searchTextChanged();
    };
    connect(search_, &QLineEdit::textChanged, this, searchChanged);
    for (QCheckBox* option : {case_, word_, regex_})
        connect(option, &QCheckBox::toggled, this, searchChanged);
    connect(editor_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (isVisible())
            recount_->start();
    });
    connect(previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);

    hide();
    editor_->addBottomPanel(this);
}

QWidget* FindBar::createReplaceRow() {
    replaceRow_ = new QWidget(this);
    QHBoxLayout* layout = rowLayout(replaceRow_);
    replacement_ = field(u"replaceText"_s, u"置換後の文字列"_s, replaceRow_, this);
    QPushButton* replace = button(u"置換"_s, replaceRow_);
    QPushButton* all = button(u"すべて置換"_s, replaceRow_);
    layout->addWidget(replacement_, 1);
    layout->addWidget(replace);
    layout->addWidget(all);
    layout->addStretch(1);
    connect(replace, &QPushButton::clicked, this, &FindBar::replaceCurrent);
    connect(all, &QPushButton::clicked, this, &FindBar::replaceAll);
    replaceRow_->hide();
    return replaceRow_;
}

void FindBar::openFind() {
    const QTextCursor selection = editor_->textCursor();
    const QString selected = selection.selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator) &&
        !selected.contains(QChar::LineSeparator))
        search_->setText(regex_->isChecked() ? QRegularExpression::escape(selected) : selected);
    replaceRow_->hide();
    show();
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
    countMatches();
}

void FindBar::openReplace() {
    openFind();
    replaceRow_->show();
}

void FindBar::close() {
    recount_->stop();
    hide();
    editor_->setDecorations(DecorationLayer::FindMatches, {});
    editor_->setFocus(Qt::OtherFocusReason);
}

bool FindBar::hasSearchText() const {
    return !search_->text().isEmpty();
}

bool FindBar::isReplaceShown() const {
    return isVisible() && !replaceRow_->isHidden();
}

QString FindBar::statusText() const {
    return status_->text();
}

void FindBar::say(const QString& text) {
    status_->setText(text);
}

QRegularExpression FindBar::expression() const {
    QString pattern = regex_->isChecked() ? search_->text() : QRegularExpression::escape(search_->text());
    if (word_->isChecked())
        pattern = wordStart + pattern + wordEnd;
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!case_->isChecked())
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

// An expression that does not compile is said in the bar, and nothing is searched or replaced.
bool FindBar::expressionUsable() {
    if (!hasSearchText()) {
        say({});
        return false;
    }
    const QRegularExpression pattern = expression();
    if (pattern.isValid())
        return true;
    const qsizetype offset = pattern.patternErrorOffset() - (word_->isChecked() ? wordStart.size() : 0);
    say(u"正規表現が正しくありません（%1 文字目）"_s.arg(std::max<qsizetype>(offset, 0) + 1));
    return false;
}

// A text shown read-only is not to be changed, by a replacement no more than by typing.
bool FindBar::replaceAllowed() {
    if (!editor_->isReadOnly())
        return true;
    say(u"読み取り専用のため置換できません"_s);
    return false;
}

bool FindBar::findNext() {
    return find(false);
}

bool FindBar::findPrevious() {
    return find(true);
}

bool FindBar::find(bool backward) {
    if (!expressionUsable())
        return false;
    const QTextCursor caret = editor_->textCursor();
    QTextCursor found = matchFrom(backward ? caret.selectionStart() : caret.selectionEnd(), backward);
    const bool wrapped = found.isNull();
    if (wrapped)
        found = matchFrom(backward ? editor_->document()->characterCount() - 1 : 0, backward);
    if (found.isNull()) {
        say(u"見つかりません"_s);
        return false;
    }
    editor_->setTextCursor(found);
    countMatches();
    if (wrapped)
        say(statusText() + (backward ? u"（末尾から検索しました）"_s : u"（先頭から検索しました）"_s));
    return true;
}

// The first match from `position` on (or the last one before it), never an empty one.
QTextCursor FindBar::matchFrom(int position, bool backward) const {
    const QRegularExpression pattern = expression();
    QTextCursor found = matchInLines(pattern, position, backward);
    while (!found.isNull() && !found.hasSelection()) {
        const int from = backward ? found.position() - 1 : found.position() + 1;
        if (from < 0 || from >= editor_->document()->characterCount())
            return {};
        found = matchInLines(pattern, from, backward);
    }
    return found;
}

// What the document's own search does, line by line rather than block by block: no match reaches across a line
// break, wherever the document keeps it.
QTextCursor FindBar::matchInLines(const QRegularExpression& pattern, int position, bool backward) const {
    QTextDocument* document = editor_->document();
    if (backward)
        --position;
    if (position < 0 || position >= document->characterCount())
        return {};
    QTextBlock block = document->findBlock(position);
    int offset = position - block.position();
    while (block.isValid()) {
        const QString text = searchedText(block);
        std::vector<LineSpan> lines = linesOf(text);
        if (backward)
            std::reverse(lines.begin(), lines.end());
        for (const LineSpan& line : lines) {
            if (backward ? line.start > offset : line.start + line.length < offset)
                continue;
            const int inLine = std::clamp(offset - line.start, 0, line.length);
            const QRegularExpressionMatch match =
                matchInLine(pattern, QStringView(text).sliced(line.start, line.length), inLine, backward);
            if (match.hasMatch())
                return selectionOf(document, block.position() + line.start + static_cast<int>(match.capturedStart()),
                                   static_cast<int>(match.capturedLength()));
        }
        block = backward ? block.previous() : block.next();
        offset = backward ? block.length() - 1 : 0;
    }
    return {};
}

// Every match of the text that is not empty, in the order of the text: its document position and what it matched.
void FindBar::forEachMatch(const QRegularExpression& pattern,
                           const std::function<void(int position, const QRegularExpressionMatch& match)>& take) const {
    for (QTextBlock block = editor_->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = searchedText(block);
        for (const LineSpan& line : linesOf(text)) {
            for (auto it = pattern.globalMatch(QStringView(text).sliced(line.start, line.length)); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                if (match.capturedLength() > 0)
                    take(block.position() + line.start + static_cast<int>(match.capturedStart()), match);
            }
        }
    }
}

// The selected text is a match, read in its line as a search would read it.
bool FindBar::selectionIsMatch() const {
    const QTextCursor selection = editor_->textCursor();
    if (!selection.hasSelection())
        return false;
    const QTextBlock block = editor_->document()->findBlock(selection.selectionStart());
    if (selection.selectionEnd() > block.position() + block.length() - 1)
        return false;
    const QString text = searchedText(block);
    const int start = selection.selectionStart() - block.position();
    for (const LineSpan& line : linesOf(text)) {
        if (start < line.start || start > line.start + line.length)
            continue;
        if (selection.selectionEnd() - block.position() > line.start + line.length)
            return false;
        const QRegularExpressionMatch match =
            expression().match(QStringView(text).sliced(line.start, line.length), start - line.start,
                               QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        return match.hasMatch() && match.capturedLength() == selection.selectionEnd() - selection.selectionStart();
    }
    return false;
}

// With regular expressions, "\1" to "\9" stand for the groups of the match and "\\" for a backslash.
QString FindBar::replacementFor(const QString& matched) const {
    QString replacement = replacement_->text();
    if (!regex_->isChecked())
        return replacement;
    const QRegularExpressionMatch match = expression().match(matched);
    QString result;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == u'\\' && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next.isDigit()) {
                result += match.captured(next.digitValue());
                ++i;
                continue;
            }
            if (next == u'\\') {
                result += next;
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

bool FindBar::replaceCurrent() {
    if (!expressionUsable() || !replaceAllowed())
        return false;
    const bool replaced = selectionIsMatch();
    if (replaced) {
        QTextCursor selection = editor_->textCursor();
        selection.insertText(replacementFor(selection.selectedText()));
        editor_->setTextCursor(selection);
    }
    findNext();
    return replaced;
}

int FindBar::replaceAll() {
    if (!expressionUsable() || !replaceAllowed())
        return 0;
    const QRegularExpression pattern = expression();
    struct Replacement {
        int position;
        int length;
        QString text;
    };
    QList<Replacement> replacements;
    QTextDocument* document = editor_->document();
    forEachMatch(pattern, [&](int position, const QRegularExpressionMatch& match) {
        replacements.append({position, static_cast<int>(match.capturedLength()), replacementFor(match.captured())});
    });
    if (replacements.isEmpty()) {
        say(u"見つかりません"_s);
        return 0;
    }
    // From the end backwards, so that every position still holds when its turn comes; one undo step for all.
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    std::reverse(replacements.begin(), replacements.end());
    for (const Replacement& replacement : std::as_const(replacements)) {
        cursor.setPosition(replacement.position);
        cursor.setPosition(replacement.position + replacement.length, QTextCursor::KeepAnchor);
        cursor.insertText(replacement.text);
    }
    cursor.endEditBlock();
    countMatches();
    say(u"%1 件を置換しました"_s.arg(replacements.size()));
    return static_cast<int>(replacements.size());
}

void FindBar::countMatches() {
    recount_->stop();
    matches_.clear();
    matchCount_ = 0;
    if (!expressionUsable()) {
        editor_->setDecorations(DecorationLayer::FindMatches, {});
        return;
    }
    const QRegularExpression pattern = expression();
    QList<std::pair<int, int>> marked;
    QTextBlock block = editor_->document()->begin();
    forEachMatch(pattern, [&](int position, const QRegularExpressionMatch& match) {
        if (matchCount_++ >= maxDecoratedMatches)
            return;
        while (position >= block.position() + block.length())
            block = block.next();
        matches_.append({position, static_cast<int>(match.capturedLength())});
        if (block.length() <= maxMarkedLine)
            marked.append(matches_.last());
    });
    QList<QTextEdit::ExtraSelection> marks;
    for (const auto& [position, length] : std::as_const(marked)) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(editor_->document());
        mark.cursor.setPosition(position);
        mark.cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        mark.format.setBackground(QColor(255, 236, 140));
        marks.append(mark);
    }
    editor_->setDecorations(DecorationLayer::FindMatches, marks);
    showCount();
}

void FindBar::showCount() {
    if (matchCount_ == 0) {
        say(u"見つかりません"_s);
        return;
    }
    const QTextCursor selection = editor_->textCursor();
    for (qsizetype i = 0; i < matches_.size(); ++i) {
        if (matches_[i].first == selection.selectionStart() &&
            matches_[i].second == selection.selectionEnd() - selection.selectionStart()) {
            say(u"%1 / %2 件"_s.arg(i + 1).arg(matchCount_));
            return;
        }
    }
    say(u"%1 件"_s.arg(matchCount_));
}

// The clear button's icon comes from the desktop's icon theme, which costs the window's start a few milliseconds
// for a bar that starts hidden: the field takes it when the bar is first shown, before it is painted.
void FindBar::showEvent(QShowEvent* event) {
    search_->setClearButtonEnabled(true);
    QWidget::showEvent(event);
}

// Keys that the bar's fields leave (Return after it was handled, Page Up) end here: the bar lies inside the text
// box, which would take them as typing.
void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    event->accept();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == replacement_)
                replaceCurrent();
            else if (key->modifiers().testFlag(Qt::ShiftModifier))
                findPrevious();
            else
                findNext();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quorvel::ui
