// Find and replace in a bar below the style sheet's text, as the editors that web authors know have it: the
// search text with case, whole words and regular expressions, next and previous with wrapping, replace and
// replace all (one undo step), the count of matches. Esc closes it and gives the focus back to the text.
// Every search reads the text one line at a time, so a match never spans a line break (a line shown in pieces is
// read whole). A long count goes on between the turns of the event loop.
#pragma once

#include <QRegularExpression>
#include <QTextCursor>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace quorvel::ui {

class CodeEditor;
class SearchedLine;

class FindBar : public QWidget {
    Q_OBJECT
public:
    // Takes its place below the editor's text, hidden until opened.
    explicit FindBar(CodeEditor* editor);
    ~FindBar() override;

    void openFind();    // the search row, with the selected text (one line) as the search text
    void openReplace(); // the search and replace rows
    void close();       // hides the bar; the focus goes back to the text

    // Both select the match found and return false when there is none (or the expression does not compile).
    bool findNext();
    bool findPrevious();
    // Replaces the selected match and finds the next one.
    bool replaceCurrent();
    // Replaces every match in one undo step and returns how many.
    int replaceAll();

    bool hasSearchText() const;
    bool isReplaceShown() const;
    int matchCount() const { return matchCount_; }
    QString statusText() const;

    QLineEdit* searchField() const { return search_; }
    QLineEdit* replaceField() const { return replacement_; }
    QCheckBox* caseBox() const { return case_; }
    QCheckBox* wordBox() const { return word_; }
    QCheckBox* regexBox() const { return regex_; }

signals:
    void searchTextChanged(); // for the Edit menu's next and previous

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createReplaceRow();
    QRegularExpression expression() const;
    bool expressionUsable();
    bool replaceAllowed();
    bool find(bool backward);
    QTextCursor matchInLines(const QRegularExpression& pattern, int position, bool backward) const;
    using MatchTaker = std::function<void(int start, int end, const QRegularExpressionMatch& match)>;
    void forEachMatch(const QRegularExpression& pattern, const MatchTaker& take) const;
    bool selectionIsMatch() const;
    QString replacementFor(const QString& matched) const;
    void countMatches(const std::function<void()>& then = {});
    void continueCount();
    void showCount();
    void say(const QString& text);

    CodeEditor* editor_;
    QLineEdit* search_ = nullptr;
    QLineEdit* replacement_ = nullptr;
    QCheckBox* case_ = nullptr;
    QCheckBox* word_ = nullptr;
    QCheckBox* regex_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* replaceRow_ = nullptr;
    QTimer* recount_ = nullptr;
    QTimer* countSlice_ = nullptr;
    QList<QPair<int, int>> matches_; // (position, length) of the first matches, for the decorations
    QList<QPair<int, int>> marked_;  // those of them in blocks short enough to mark
    int matchCount_ = 0;             // of the last count that ended
    int counted_ = 0;                // by the count under way
    // Where a count that goes on in slices has come to, and what follows it.
    QRegularExpression pattern_;
    std::unique_ptr<SearchedLine> countedLine_;
    QRegularExpressionMatchIterator lineMatches_;
    std::function<void()> afterCount_;
};

} // namespace quorvel::ui
