// Syntax colours for the style sheet's text. The block state of each line is the scanner's state at the start
// of the next, so a keystroke re-colours only the lines whose state it changed. Work that a change sets off
// beyond a few milliseconds is left to idle slices of a few milliseconds, from the top down, so that a large
// sheet never freezes the window; the lines not reached yet keep the state `unscanned`. Lines scrolled into view
// before the slices reach them are coloured first (colourVisible).
#pragma once

#include "CssClasses.h"

#include <QElapsedTimer>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>
#include <functional>
#include <vector>

class QTimer;

namespace quorvel::ui {

class CssHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    static constexpr int unscanned = -1;
    static constexpr int changeBudgetMs = 8; // what one change may spend at once
    static constexpr int sliceBudgetMs = 4;  // what one idle slice may spend

    explicit CssHighlighter(QTextDocument* document);
    ~CssHighlighter() override;

    // Runs `replace`, which puts a whole new text into the document, without the base class's pass over every
    // line (it makes a layout for each, whatever the line's colours); then the lines are coloured from the top as
    // after any change, when `colour` says so, or left without colours until the next new text.
    void takeNewText(const std::function<void()>& replace, bool colour);
    bool isColouring() const { return colouring_; }

    // Every line is coloured.
    bool isIdle() const;
    // Colours the blocks from `firstBlock` to `lastBlock` (by number; a coloured text has one line a block) now,
    // when the idle slices have not reached them.
    void colourVisible(int firstBlock, int lastBlock);
    static QTextCharFormat formatOf(CssClass kind);

protected:
    void highlightBlock(const QString& text) override;

private:
    // A line whose state at its end is known but which is not coloured yet stores -2 - state.
    static int knownOnly(int state) { return -2 - state; }
    static int scannerState(int stored) { return stored <= -2 ? -2 - stored : stored; }
    bool budgetSpent();
    void leaveForLater();
    void colourSlice();
    void noteChange(int from);
    void followDocument(bool on);
    void noteEdit(int from, int removed, int added);
    void colourEdit();

    std::array<QTextCharFormat, cssClassCount> formats_;
    std::vector<ClassSpan> spans_;
    QElapsedTimer pass_;
    int budgetMs_ = changeBudgetMs;
    int lastColoured_ = -1;
    int firstUnscanned_ = 0; // no line above this one is left unscanned
    bool inSlice_ = false;
    bool colouring_ = true;
    QTimer* slice_ = nullptr;
    bool following_ = true; // edits are noted to be coloured
    int editFrom_ = -1;     // the span of the edits not coloured yet, or -1
    int editEnd_ = -1;
    bool editRemoved_ = false;
    QMetaObject::Connection changes_; // the document's change reports, cut before the highlighter is taken apart
    std::array<QMetaObject::Connection, 2> edits_; // the same, for the pass of our own
};

} // namespace quorvel::ui
