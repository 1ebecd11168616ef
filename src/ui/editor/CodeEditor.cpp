#include "CodeEditor.h"

#include "ColorMarks.h"
#include "ui/controls/DocumentLines.h"
#include "ui/controls/LineMap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace quorvel::ui {

namespace {

constexpr int indentWidth = 2;
const QString indentText = QStringLiteral("  ");

QColor mixed(const QColor& base, const QColor& over, double share) {
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(mix(base.red(), over.red()), mix(base.green(), over.green()), mix(base.blue(), over.blue()));
}

QTextEdit::ExtraSelection lineSelection(const QTextCursor& at, const QColor& background) {
    QTextEdit::ExtraSelection selection;
    selection.format.setBackground(background);
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    selection.cursor = at;
    selection.cursor.clearSelection();
    return selection;
}

// The lines a selection covers; a selection that ends at the very start of a line leaves that line out.
std::pair<int, int> selectedLines(const QTextCursor& cursor, const LineMap& lines) {
    const int first = lines.lineAt(cursor.selectionStart());
    int last = lines.lineAt(cursor.selectionEnd());
    if (last != first && cursor.selectionEnd() == lines.lineStart(last))
        --last;
    return {first, last};
}

bool isKeyboardReason(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

// The plain text layout, but a line whose formats changed (a highlighter's colours) repaints that line alone. The
// base class is told such a change as the line's length both removed and added; counting both, it takes the change
// to reach into the next line and repaints the whole view, on every key that re-colours its line.
class LineLayout : public QPlainTextDocumentLayout {
public:
    using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

protected:
    void documentChanged(int from, int removed, int added) override {
        const QTextDocument* text = document();
        if (removed == added && added > 0 && text->findBlock(from) == text->findBlock(from + added - 1))
            removed = 0; // within one line: what changed is that span, told once
        QPlainTextDocumentLayout::documentChanged(from, removed, added);
    }
};

} // namespace

// The margin at the left that shows the line numbers; the editor paints it.
class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->lineNumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { editor_->paintLineNumbers(event); }

private:
    CodeEditor* editor_;
};

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent) {
    auto* text = new QTextDocument(this);
    text->setDocumentLayout(new LineLayout(text));
    lines_ = &LineMap::of(text);
    setDocument(text);
    lineNumberArea_ = new LineNumberArea(this);

    // The panels below the text speak in the window's own font, not in the text's.
    bottomArea_ = new QWidget(this);
    bottomArea_->setObjectName(QStringLiteral("bottomPanels"));
    bottomArea_->setFont(QApplication::font());
    bottomArea_->setAutoFillBackground(true);
    bottomArea_->setBackgroundRole(QPalette::Window);
    bottomArea_->setForegroundRole(QPalette::WindowText);
    bottomLayout_ = new QVBoxLayout(bottomArea_);
    bottomLayout_->setContentsMargins(0, 0, 0, 0);
    bottomLayout_->setSpacing(0);
    bottomArea_->installEventFilter(this);
    bottomArea_->hide();

    markFade_ = new QVariantAnimation(this);
    markFade_->setStartValue(1.0);
    markFade_->setEndValue(0.0);
    markFade_->setDuration(markMilliseconds);
    connect(markFade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setMarkStrength(value.toDouble()); });
    connect(markFade_, &QVariantAnimation::finished, this, [this] { setMarkStrength(0.0); });

    connect(lines_, &LineMap::lineCountChanged, this, &CodeEditor::updateMargins);
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::updateLineNumberArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::highlightCurrentLine);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CodeEditor::reportVisibleBlocks);
    updateMargins();
    highlightCurrentLine();
}

void CodeEditor::setDecorations(DecorationLayer layer, const QList<QTextEdit::ExtraSelection>& selections) {
    layers_.at(static_cast<std::size_t>(layer)) = selections;
    applyDecorations();
}

QList<QTextEdit::ExtraSelection> CodeEditor::decorations(DecorationLayer layer) const {
    return layers_.at(static_cast<std::size_t>(layer));
}

void CodeEditor::applyDecorations() {
    QList<QTextEdit::ExtraSelection> all;
    for (const auto& layer : layers_)
        all += layer;
    setExtraSelections(all);
}

void CodeEditor::addBottomPanel(QWidget* panel) {
    bottomLayout_->addWidget(panel);
    panel->installEventFilter(this);
    updateMargins();
}

int CodeEditor::lineNumberAreaWidth() const {
    int digits = 1;
    for (int count = std::max({1, lines_->lineCount(), reservedLines_}); count >= 10; count /= 10)
        ++digits;
    digits = std::max(digits, 2); // the margin does not jump while the first lines are typed
    return fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + 10;
}

void CodeEditor::reserveLineNumbers(int lines) {
    reservedLines_ = lines;
    updateMargins();
}

// The line numbers take the left margin and the visible panels the bottom one; the editor's own place stays.
void CodeEditor::updateMargins() {
    bool panelShown = false;
    for (int i = 0; i < bottomLayout_->count(); ++i) {
        const QWidget* panel = bottomLayout_->itemAt(i)->widget();
        panelShown = panelShown || (panel && !panel->isHidden());
    }
    const int panelHeight = panelShown ? bottomLayout_->sizeHint().height() : 0;
    setViewportMargins(lineNumberAreaWidth(), 0, 0, panelHeight);

    const QRect text = viewport()->geometry();
    const QRect frame = contentsRect();
    lineNumberArea_->setGeometry(frame.left(), text.top(), lineNumberAreaWidth(), text.height());
    bottomArea_->setGeometry(frame.left(), text.bottom() + 1, text.right() + 1 - frame.left(), panelHeight);
    bottomArea_->setVisible(panelShown);
}

void CodeEditor::reportVisibleBlocks() {
    const int first = firstVisibleBlock().blockNumber();
    const int rows = viewport()->height() / std::max(1, fontMetrics().lineSpacing());
    emit visibleBlocksChanged(first, first + rows);
}

void CodeEditor::updateLineNumberArea(const QRect& rect, int dy) {
    if (dy != 0)
        lineNumberArea_->scroll(0, dy);
    else
        lineNumberArea_->update(0, rect.y(), lineNumberArea_->width(), rect.height());
}

void CodeEditor::paintLineNumbers(QPaintEvent* event) {
    QPainter painter(lineNumberArea_);
    const QPalette& colors = palette();
    painter.fillRect(event->rect(), mixed(colors.color(QPalette::Base), colors.color(QPalette::Text), 0.06));
    painter.setFont(font());
    const QColor number = mixed(colors.color(QPalette::Base), colors.color(QPalette::Text), 0.45);
    const QColor currentNumber = colors.color(QPalette::Text);
    const int width = lineNumberArea_->width() - 6;
    const int lineHeight = fontMetrics().height();
    for (const NumberedRow& row : numberedRows(event->rect().top(), event->rect().bottom())) {
        painter.setPen(row.current ? currentNumber : number);
        painter.drawText(0, row.top, width, lineHeight, Qt::AlignRight, QString::number(row.line));
    }
}

// One number for each line of the text, on the row where it begins: a block may hold several lines, and a line
// wrapped into several rows, or shown in pieces, is numbered once.
QList<CodeEditor::NumberedRow> CodeEditor::numberedRows(int fromY, int toY) const {
    QList<NumberedRow> rows;
    const int currentLine = lines_->lineAt(textCursor().position());
    const DocumentLines pieces(document());
    QTextBlock block = firstVisibleBlock();
    auto top = static_cast<int>(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= toY) {
        const auto bottom = top + static_cast<int>(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= fromY) {
            const QTextLayout* layout = block.layout();
            const std::vector<int> breaks = layout->lineCount() > 1 ? LineMap::breaksIn(block) : std::vector<int>();
            const int firstLine = lines_->lineAt(block.position());
            const bool continuesLine = !pieces.startsLine(block);
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine row = layout->lineAt(i);
                const int rowTop = top + static_cast<int>(row.y());
                const int start = row.textStart();
                const auto after = std::lower_bound(breaks.cbegin(), breaks.cend(), start);
                if (rowTop > toY || rowTop + static_cast<int>(row.height()) < fromY ||
                    (start != 0 && (after == breaks.cend() || *after != start)) || (start == 0 && continuesLine))
                    continue; // out of the area, a wrapped row, or a piece after the first of its line
                const int line = firstLine + (start == 0 ? 0 : static_cast<int>(after - breaks.cbegin()) + 1);
                rows.append({line + 1, rowTop, line == currentLine});
            }
        }
        block = block.next();
        top = bottom;
    }
    return rows;
}

void CodeEditor::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    paintColorMarks(event->rect());
}

// Under the text, within the line's descent: thick enough to show the colour, thin enough to keep the text legible.
void CodeEditor::paintColorMarks(const QRect& area) {
    QPainter painter(viewport());
    const qreal thickness = std::max(3, fontMetrics().height() / 6);
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF place = blockBoundingGeometry(block).translated(contentOffset());
        if (place.top() > area.bottom())
            break;
        const auto* colors = dynamic_cast<const ColorMarks*>(block.userData());
        if (colors == nullptr || !block.isVisible() || place.bottom() < area.top())
            continue;
        const QTextLayout* layout = block.layout();
        const QPointF origin = QPointF(contentOffset().x(), place.top()) + layout->position();
        for (const ColorMark& mark : colors->marks) {
            const QTextLine line = layout->lineForTextPosition(mark.begin);
            if (!line.isValid())
                continue;
            const qreal left = line.cursorToX(mark.begin);
            const qreal right = line.cursorToX(mark.end);
            const qreal top = origin.y() + line.y() + line.ascent() + 1;
            painter.fillRect(QRectF(origin.x() + left, top, right - left, thickness), mark.color);
        }
    }
}

QColor CodeEditor::currentLineColor() const {
    return mixed(palette().color(QPalette::Base), palette().color(QPalette::Highlight), 0.10);
}

QColor CodeEditor::markColor() const {
    return {255, 200, 0};
}

void CodeEditor::highlightCurrentLine() {
    layers_.at(static_cast<std::size_t>(DecorationLayer::CurrentLine)) = {
        lineSelection(textCursor(), currentLineColor())};
    applyDecorations();
    // The current line's number is drawn darker: the margin changes only when the caret moves to another line.
    const int line = lines_->lineAt(textCursor().position());
    if (line != currentLine_) {
        currentLine_ = line;
        lineNumberArea_->update();
    }
}

void CodeEditor::showChangeAt(int position) {
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return;
    if (!isLineVisible(position)) {
        const int visibleLines = std::max(1, viewport()->height() / std::max(1, fontMetrics().lineSpacing()));
        const QTextLine row = rowOf(position);
        const int rowInBlock = row.isValid() ? row.lineNumber() : 0;
        verticalScrollBar()->setValue(block.firstLineNumber() + rowInBlock - visibleLines / 2);
    }
    markCursor_ = QTextCursor(document());
    markCursor_.setPosition(lines_->lineStart(lines_->lineAt(position)));
    markFade_->stop();
    setMarkStrength(1.0);
    markFade_->start();
}

// The row of the layout that `position` stands in, laid out first if its block is not yet.
QTextLine CodeEditor::rowOf(int position) const {
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return {};
    blockBoundingRect(block);
    return block.layout()->lineForTextPosition(position - block.position());
}

bool CodeEditor::isLineVisible(int position) const {
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return false;
    QRectF place = blockBoundingGeometry(block).translated(contentOffset());
    if (const QTextLine row = rowOf(position); row.isValid())
        place = QRectF(place.left(), place.top() + row.y(), place.width(), row.height());
    return place.top() >= 0 && place.bottom() <= viewport()->height();
}

void CodeEditor::setMarkStrength(double strength) {
    QList<QTextEdit::ExtraSelection> mark;
    if (strength > 0.0 && !markCursor_.isNull()) {
        QColor color = markColor();
        color.setAlphaF(static_cast<float>(0.55 * strength));
        mark.append(lineSelection(markCursor_, color));
    }
    setDecorations(DecorationLayer::CommitMark, mark);
}

void CodeEditor::goToLine(int line) {
    QTextCursor start(document());
    start.setPosition(lines_->lineStart(line - 1));
    setTextCursor(start);
    if (!isLineVisible(start.position()))
        centerCursor();
    else
        ensureCursorVisible();
}

int CodeEditor::lineCount() const {
    return lines_->lineCount();
}

int CodeEditor::currentLine() const {
    return lines_->lineAt(textCursor().position()) + 1;
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool tab = event->key() == Qt::Key_Tab;
    const bool backtab = event->key() == Qt::Key_Backtab || (tab && modifiers.testFlag(Qt::ShiftModifier));
    // Ctrl+Tab and Ctrl+Shift+Tab leave the text, so that every control stays reachable from the keyboard.
    if (modifiers.testFlag(Qt::ControlModifier) && (tab || backtab)) {
        setTabChangesFocus(true); // for this one move the edit lets the focus go, as a plain control does
        focusNextPrevChild(!backtab);
        setTabChangesFocus(false);
        return;
    }
    if (!isReadOnly() && backtab && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
        outdentSelectedLines();
        return;
    }
    if (!isReadOnly() && tab && modifiers == Qt::NoModifier) {
        if (textCursor().hasSelection())
            indentSelectedLines();
        else
            textCursor().insertText(indentText);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// Where `line` ends: before the line break after it, or at the document's end.
int CodeEditor::lineEnd(int line) const {
    return line + 1 < lines_->lineCount() ? lines_->lineStart(line + 1) - 1 : document()->characterCount() - 1;
}

void CodeEditor::selectLines(int first, int last) {
    QTextCursor selection(document());
    selection.setPosition(lines_->lineStart(first));
    selection.setPosition(lineEnd(last), QTextCursor::KeepAnchor);
    setTextCursor(selection);
}

// Indenting keeps whole lines selected, so that Tab and Shift+Tab can be pressed again. The lines are edited from
// the last up, so that the lines still to edit keep their places.
void CodeEditor::indentSelectedLines() {
    const auto [first, last] = selectedLines(textCursor(), *lines_);
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (int line = last; line >= first; --line) {
        edit.setPosition(lines_->lineStart(line));
        edit.insertText(indentText);
    }
    edit.endEditBlock();
    selectLines(first, last);
}

void CodeEditor::outdentSelectedLines() {
    const QTextCursor before = textCursor();
    const auto [first, last] = selectedLines(before, *lines_);
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (int line = last; line >= first; --line) {
        const int start = lines_->lineStart(line);
        const QTextBlock block = document()->findBlock(start);
        const QString text = block.text().mid(start - block.position(), lineEnd(line) - start);
        int blanks = 0;
        if (text.startsWith(u'\t'))
            blanks = 1;
        while (blanks < indentWidth && blanks < text.size() && text[blanks] == u' ')
            ++blanks;
        if (blanks > 0) {
            edit.setPosition(start);
            edit.setPosition(start + blanks, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        }
    }
    edit.endEditBlock();
    if (before.hasSelection())
        selectLines(first, last);
}

// The text copied or dragged is the text's own: the breaks between the pieces of a long line are left out.
QMimeData* CodeEditor::createMimeDataFromSelection() const {
    const DocumentLines lines(document());
    const QTextCursor selection = textCursor();
    if (!lines.hasPieces() || !selection.hasSelection())
        return QPlainTextEdit::createMimeDataFromSelection();
    QString text = lines.plainText(selection.selectionStart(), selection.selectionEnd());
    // As the plain text of a selection reads: line breaks as LF, no-break spaces as spaces.
    for (QChar& ch : text) {
        if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator)
            ch = u'\n';
        else if (ch == QChar::Nbsp)
            ch = u' ';
    }
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void CodeEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseDoubleClickEvent(event);
    sinceDoubleClick_.start();
    doubleClickPlace_ = event->position().toPoint();
}

// A third click selects the line under it with its line break, as the text box does where a block is a line; its
// own selects the block, which may hold many lines, or be one piece of a long line.
void CodeEditor::mousePressEvent(QMouseEvent* event) {
    const bool thirdClick =
        event->button() == Qt::LeftButton && sinceDoubleClick_.isValid() &&
        sinceDoubleClick_.elapsed() < QApplication::doubleClickInterval() &&
        (event->position().toPoint() - doubleClickPlace_).manhattanLength() < QApplication::startDragDistance();
    sinceDoubleClick_.invalidate();
    if (!thirdClick || (!lines_->hasLinesInBlocks() && !DocumentLines(document()).hasPieces())) {
        QPlainTextEdit::mousePressEvent(event);
        return;
    }
    const int line = lines_->lineAt(cursorForPosition(event->position().toPoint()).position());
    QTextCursor selection(document());
    selection.setPosition(lines_->lineStart(line));
    selection.setPosition(line + 1 < lines_->lineCount() ? lines_->lineStart(line + 1) : lineEnd(line),
                          QTextCursor::KeepAnchor);
    setTextCursor(selection);
    event->accept();
}

void CodeEditor::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (!keyboardFocusSeen_ && isKeyboardReason(event->reason())) {
        keyboardFocusSeen_ = true;
        emit keyboardFocusFirstTaken();
    }
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    updateMargins();
    reportVisibleBlocks();
}

void CodeEditor::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateMargins();
    } else if (event->type() == QEvent::PaletteChange) {
        currentLine_ = -1; // every number in its new colour
        highlightCurrentLine();
    }
}

bool CodeEditor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool panelShownOrHidden =
        watched != bottomArea_ && (type == QEvent::ShowToParent || type == QEvent::HideToParent);
    if (panelShownOrHidden || (watched == bottomArea_ && type == QEvent::LayoutRequest)) {
        const bool handled = QPlainTextEdit::eventFilter(watched, event);
        updateMargins();
        return handled;
    }
    return QPlainTextEdit::eventFilter(watched, event);
}

} // namespace quorvel::ui
