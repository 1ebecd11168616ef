#include "CssHighlighter.h"

#include "ColorMarks.h"

#include "engine/CssScanner.h"

#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <string_view>

namespace quorvel::ui {

namespace {

QTextCharFormat colored(const QColor& color, bool bold = false, bool italic = false) {
    QTextCharFormat format;
    format.setForeground(color);
    if (bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(italic);
    return format;
}

std::u16string_view u16View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

} // namespace

// Selectors, properties and values take the colours of the panel's selector, property and value boxes.
QTextCharFormat CssHighlighter::formatOf(CssClass kind) {
    switch (kind) {
    case CssClass::Comment:
        return colored(QColor(128, 128, 128), false, true);
    case CssClass::Selector:
        return colored(QColor(0, 0, 128), true);
    case CssClass::AtRule:
        return colored(QColor(128, 0, 128), true);
    case CssClass::Property:
        return colored(QColor(0, 128, 128));
    case CssClass::Value:
        return colored(QColor(0, 128, 0));
    case CssClass::String:
        return colored(QColor(163, 21, 21));
    case CssClass::Number:
        return colored(QColor(170, 85, 0));
    case CssClass::Important:
        return colored(QColor(200, 0, 0), true);
    case CssClass::ColorValue:
        return colored(QColor(0, 128, 0));
    }
    return {};
}

CssHighlighter::CssHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    for (int i = 0; i < cssClassCount; ++i)
        formats_.at(static_cast<std::size_t>(i)) = formatOf(static_cast<CssClass>(i));
    slice_ = new QTimer(this);
    slice_->setSingleShot(true);
    slice_->setInterval(0); // runs when the window has nothing else to do
    connect(slice_, &QTimer::timeout, this, &CssHighlighter::colourSlice);
    changes_ =
        connect(document, &QTextDocument::contentsChange, this, [this](int from, int, int) { noteChange(from); });
    // The base class colours inside the document's report of a change, where the layout takes every line it
    // colours as part of that one change and repaints the whole view for it. Coloured once the report is over,
    // each line is a change of its own and repaints alone (CodeEditor's layout): a key that changes the lines
    // below it repaints those lines, not the view.
    const bool ownPass =
        disconnect(document, SIGNAL(contentsChange(int, int, int)), this, SLOT(_q_reformatBlocks(int, int, int)));
    if (ownPass) {
        edits_ = {connect(document, &QTextDocument::contentsChange, this, &CssHighlighter::noteEdit),
                  connect(document, &QTextDocument::contentsChanged, this, &CssHighlighter::colourEdit)};
    }
}

// The span that an edit, or several in one report, changed: it is coloured once the document has taken them.
void CssHighlighter::noteEdit(int from, int removed, int added) {
    if (!following_)
        return;
    if (editFrom_ < 0) {
        editFrom_ = from;
        editEnd_ = from + added;
    } else {
        if (editEnd_ >= from + removed)
            editEnd_ += added - removed; // the span's end moves with the text after the edit
        editFrom_ = std::min(editFrom_, from);
        editEnd_ = std::max(editEnd_, from + added);
    }
    editRemoved_ = editRemoved_ || removed > 0;
}

void CssHighlighter::colourEdit() {
    if (editFrom_ < 0)
        return;
    const int from = editFrom_;
    const int length = std::max(0, editEnd_ - from);
    const int removed = editRemoved_ ? 1 : 0; // the base class colours one line further after a removal
    editFrom_ = -1;
    editRemoved_ = false;
    QMetaObject::invokeMethod(this, "_q_reformatBlocks", Qt::DirectConnection, Q_ARG(int, from), Q_ARG(int, removed),
                              Q_ARG(int, length));
}

// The base class clears the document's formats as it goes, which reports a change: by then this part of the
// object is gone, so the report must not reach it.
CssHighlighter::~CssHighlighter() {
    disconnect(changes_);
    for (const QMetaObject::Connection& edits : edits_)
        disconnect(edits);
}

// While a new text goes in, its edits are not noted for colouring: the text is coloured as a new text. (Where
// the base class's own connection could not be cut, nothing is noted anyway and its pass runs as before.)
void CssHighlighter::followDocument(bool on) {
    following_ = on;
    editFrom_ = -1;
    editRemoved_ = false;
}

void CssHighlighter::takeNewText(const std::function<void()>& replace, bool colour) {
    if (colouring_)
        followDocument(false);
    // Nothing is coloured while the text goes in, even where the window turns its event loop meanwhile.
    colouring_ = false;
    slice_->stop();
    replace();
    slice_->stop();
    colouring_ = colour;
    firstUnscanned_ = colour ? 0 : INT_MAX;
    if (!colour)
        return;
    followDocument(true);
    // The first lines are coloured before the text is first painted, as a change would colour them.
    lastColoured_ = -1;
    pass_.invalidate();
    rehighlightBlock(document()->begin());
}

bool CssHighlighter::isIdle() const {
    return !slice_->isActive();
}

// A change above the first unscanned line may move line numbers: look again from the changed line.
void CssHighlighter::noteChange(int from) {
    const QTextBlock block = document()->findBlock(from);
    if (block.isValid() && block.blockNumber() < firstUnscanned_)
        firstUnscanned_ = block.blockNumber();
}

// A change colours the lines from where it starts, one after the other; the first of them starts the clock, and
// so does the first line after a turn of the event loop. A slice keeps its own clock.
bool CssHighlighter::budgetSpent() {
    const int number = currentBlock().blockNumber();
    const bool newPass = !inSlice_ && (!pass_.isValid() || number != lastColoured_ + 1);
    lastColoured_ = number;
    if (!newPass)
        return pass_.elapsed() >= budgetMs_;
    pass_.start();
    budgetMs_ = changeBudgetMs;
    QTimer::singleShot(0, this, [this] {
        if (!inSlice_)
            pass_.invalidate();
    });
    return false;
}

void CssHighlighter::highlightBlock(const QString& text) {
    const QTextBlock block = currentBlock();
    const int before = block.blockNumber() == 0 ? 0 : previousBlockState();
    if (before == unscanned || budgetSpent()) {
        leaveForLater();
        return;
    }
    const int start = scannerState(before);
    spans_.clear();
    const int end = classifyLine(u16View(text), start, spans_);
    auto* marks = new ColorMarks;
    for (const ClassSpan& span : spans_) {
        setFormat(span.begin, span.length, formats_.at(static_cast<std::size_t>(span.kind)));
        if (span.kind == CssClass::ColorValue)
            marks->marks.append({span.begin, span.begin + span.length, span.color});
    }
    setCurrentBlockUserData(marks);
    setCurrentBlockState(end);
}

// The line keeps no colours until a slice reaches it; the line after it follows when its state is known.
void CssHighlighter::leaveForLater() {
    setCurrentBlockUserData(nullptr);
    setCurrentBlockState(unscanned);
    firstUnscanned_ = std::min(firstUnscanned_, currentBlock().blockNumber());
    if (!slice_->isActive())
        slice_->start();
}

void CssHighlighter::colourSlice() {
    inSlice_ = true;
    pass_.start();
    budgetMs_ = sliceBudgetMs;
    QTextBlock block = document()->findBlockByNumber(firstUnscanned_);
    while (block.isValid() && pass_.elapsed() < budgetMs_) {
        if (block.userState() >= 0) {
            block = block.next();
            firstUnscanned_ = block.isValid() ? block.blockNumber() : INT_MAX;
            continue;
        }
        rehighlightBlock(block); // colours on while the states change, up to the budget
        if (block.userState() == unscanned)
            break; // the budget ran out on this very line
    }
    pass_.invalidate();
    inSlice_ = false;
    if (block.isValid())
        slice_->start();
    else
        firstUnscanned_ = INT_MAX;
}

// The lines above the visible ones get their states from the scanner alone, which is quick; then the visible
// lines are coloured, and the lines above them follow in the idle slices.
void CssHighlighter::colourVisible(int firstBlock, int lastBlock) {
    if (!colouring_)
        return;
    QTextBlock from = document()->findBlockByNumber(std::max(firstBlock, firstUnscanned_));
    for (int number = from.blockNumber(); from.isValid() && from.userState() >= 0 && number < lastBlock; ++number)
        from = from.next();
    if (!from.isValid() || from.userState() >= 0 || from.blockNumber() > lastBlock)
        return; // the lines in view are coloured
    QTextBlock block = document()->findBlockByNumber(firstUnscanned_);
    while (block.isValid() && block != from && block.userState() != unscanned)
        block = block.next(); // their states are known already
    int state = block.blockNumber() == 0 ? 0 : scannerState(block.previous().userState());
    for (; block.isValid() && block != from; block = block.next()) {
        const QString text = block.text();
        state = css::scanLine(u16View(text), css::LineState::unpack(state), [](const css::Token&) {}).pack();
        block.setUserState(knownOnly(state));
    }
    inSlice_ = true;
    pass_.start();
    budgetMs_ = changeBudgetMs;
    rehighlightBlock(from);
    pass_.invalidate();
    inSlice_ = false;
    if (!slice_->isActive())
        slice_->start();
}

} // namespace quorvel::ui
