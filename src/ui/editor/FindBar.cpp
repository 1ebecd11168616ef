#include "FindBar.h"

#include "CodeEditor.h"
#include "SearchedLine.h"
#include "engine/LongLines.h"
#include "ui/controls/DocumentLines.h"

#include <QCheckBox>
#include <QElapsedTimer>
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
#include <utility>

namespace quorvel::ui {

namespace {

using namespace Qt::StringLiterals;

constexpr int maxDecoratedMatches = 2000; // beyond that the count still says how many there are
constexpr int recountDelayMs = 150;
constexpr int countSliceMs = 20;
// Each mark costs the text box a pass over every row its block is wrapped into: the matches in a longer block are
// counted and found, not marked (a long line shown in pieces has its matches marked, piece by piece).
constexpr int maxMarkedLine = static_cast<int>(css::tooLongLine);

// An empty match is no match to select, count or replace: the expression itself is told to skip it, so that
// every search is one pass over its line however often the expression could match nothing ("q*", "\b").
const QString notEmpty = u"(*NOTEMPTY)"_s;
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

QTextCursor selectionOf(QTextDocument* document, int start, int end) {
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor;
}

// The first match in the line at or after `offset`, or the last one that starts at or before it.
QRegularExpressionMatch matchInLine(const QRegularExpression& pattern, const QString& line, qsizetype offset,
                                    bool backward) {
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
    connect(recount_, &QTimer::timeout, this, [this] { countMatches(); });
    countSlice_ = new QTimer(this);
    countSlice_->setSingleShot(true);
    connect(countSlice_, &QTimer::timeout, this, &FindBar::continueCount);
    const auto searchChanged = [this] {
        recount_->start();
        emit searchTextChanged();
    };
    connect(search_, &QLineEdit::textChanged, this, searchChanged);
    for (QCheckBox* option : {case_, word_, regex_})
        connect(option, &QCheckBox::toggled, this, searchChanged);
    connect(editor_->document(), &QTextDocument::contentsChanged, this, [this] {
        countSlice_->stop(); // where it had come to may be gone
        countedLine_.reset();
        if (isVisible())
            recount_->start();
    });
    connect(previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);

    hide();
    editor_->addBottomPanel(this);
}

FindBar::~FindBar() = default;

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
    const QString selected =
        DocumentLines(editor_->document()).plainText(selection.selectionStart(), selection.selectionEnd());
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
    countSlice_->stop();
    countedLine_.reset();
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
    pattern.prepend(notEmpty);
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
    const qsizetype offset =
        pattern.patternErrorOffset() - notEmpty.size() - (word_->isChecked() ? wordStart.size() : 0);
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
    const QRegularExpression pattern = expression();
    const QTextCursor caret = editor_->textCursor();
    QTextCursor found = matchInLines(pattern, backward ? caret.selectionStart() : caret.selectionEnd(), backward);
    const bool wrapped = found.isNull();
    if (wrapped)
        found = matchInLines(pattern, backward ? editor_->document()->characterCount() - 1 : 0, backward);
    if (found.isNull()) {
        say(u"見つかりません"_s);
        return false;
    }
    editor_->setTextCursor(found);
    countMatches([this, wrapped, backward] {
        if (wrapped)
            say(statusText() + (backward ? u"（末尾から検索しました）"_s : u"（先頭から検索しました）"_s));
    });
    return true;
}

// What the document's own search does, line by line rather than block by block: no match reaches across a line
// break, wherever the document keeps it, and a line shown in pieces is read whole.
QTextCursor FindBar::matchInLines(const QRegularExpression& pattern, int position, bool backward) const {
    QTextDocument* document = editor_->document();
    if (backward)
        --position;
    if (position < 0 || position >= document->characterCount())
        return {};
    SearchedLine line(document, position);
    qsizetype offset = std::clamp<qsizetype>(line.offsetOf(position), 0, line.text().size());
    while (line.isValid()) {
        const QRegularExpressionMatch match = matchInLine(pattern, line.text(), offset, backward);
        if (match.hasMatch())
            return selectionOf(document, line.position(match.capturedStart()),
                               line.position(match.capturedEnd(), true));
        if (backward)
            line.previous();
        else
            line.next();
        offset = backward ? line.text().size() : 0;
    }
    return {};
}

// Every match of the text that is not empty, in the order of the text: where it starts and ends in the document,
// and what it matched.
void FindBar::forEachMatch(const QRegularExpression& pattern, const MatchTaker& take) const {
    for (SearchedLine line(editor_->document(), 0); line.isValid(); line.next()) {
        for (auto it = pattern.globalMatch(line.text()); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedLength() > 0)
                take(line.position(match.capturedStart()), line.position(match.capturedEnd(), true), match);
        }
    }
}

// The selected text is a match, read in its line as a search would read it.
bool FindBar::selectionIsMatch() const {
    const QTextCursor selection = editor_->textCursor();
    if (!selection.hasSelection())
        return false;
    const SearchedLine line(editor_->document(), selection.selectionStart());
    const qsizetype start = line.offsetOf(selection.selectionStart());
    const qsizetype end = line.offsetOf(selection.selectionEnd());
    if (start < 0 || end > line.text().size())
        return false;
    const QRegularExpressionMatch match = expression().match(line.text(), start, QRegularExpression::NormalMatch,
                                                             QRegularExpression::AnchorAtOffsetMatchOption);
    return match.hasMatch() && match.capturedLength() == end - start;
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
    forEachMatch(pattern, [&](int start, int end, const QRegularExpressionMatch& match) {
        replacements.append({start, end - start, replacementFor(match.captured())});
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
    countMatches([this, count = replacements.size()] { say(u"%1 件を置換しました"_s.arg(count)); });
    return static_cast<int>(replacements.size());
}

// A count that takes long goes on in slices between the turns of the event loop, the bar saying how far it has
// come, so that a search in a text of many megabytes never holds the window; `then` runs once it is shown.
void FindBar::countMatches(const std::function<void()>& then) {
    recount_->stop();
    countSlice_->stop();
    matches_.clear();
    marked_.clear();
    matchCount_ = 0;
    counted_ = 0;
    afterCount_ = then;
    if (!expressionUsable()) {
        editor_->setDecorations(DecorationLayer::FindMatches, {});
        return;
    }
    pattern_ = expression();
    countedLine_ = std::make_unique<SearchedLine>(editor_->document(), 0);
    lineMatches_ = pattern_.globalMatch(countedLine_->text());
    continueCount();
}

void FindBar::continueCount() {
    QTextDocument* document = editor_->document();
    QElapsedTimer slice;
    slice.start();
    for (int read = 0; countedLine_ && countedLine_->isValid(); ++read) {
        if (read % 256 == 255 && slice.elapsed() >= countSliceMs) {
            say(u"件数を数えています… %1 件"_s.arg(counted_));
            countSlice_->start();
            return;
        }
        if (!lineMatches_.hasNext()) {
            countedLine_->next();
            lineMatches_ = pattern_.globalMatch(countedLine_->text());
            continue;
        }
        const QRegularExpressionMatch match = lineMatches_.next();
        if (match.capturedLength() == 0 || counted_++ >= maxDecoratedMatches)
            continue;
        const int start = countedLine_->position(match.capturedStart());
        matches_.append({start, countedLine_->position(match.capturedEnd(), true) - start});
        if (document->findBlock(start).length() <= maxMarkedLine)
            marked_.append(matches_.last());
    }
    countedLine_.reset();
    QList<QTextEdit::ExtraSelection> marks;
    for (const auto& [start, length] : std::as_const(marked_)) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = selectionOf(document, start, start + length);
        mark.format.setBackground(QColor(255, 236, 140));
        marks.append(mark);
    }
    editor_->setDecorations(DecorationLayer::FindMatches, marks);
    matchCount_ = counted_;
    showCount();
    if (const std::function<void()> next = std::exchange(afterCount_, {}))
        next();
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
