// The declarations of the text that the browser drops. After each refresh the page's own engine is asked about
// every declaration (CSS.supports, in the engine's own script world), so the browser is the judge; those it
// rejects are marked in the text box with a wavy underline and a tooltip.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace quorvel::ui {

class CodeEditor;
class PreviewPane;

class DroppedDeclarations : public QObject {
public:
    // `textNow` gives the text box's text as it stands (CR LF line ends).
    DroppedDeclarations(PreviewPane& pane, CodeEditor& editor, std::function<QString()> textNow);

    // Asks the page shown about the declarations of `text`, the text it was loaded with, and marks the rejected
    // ones; `checked(count)` follows. When the text has changed meanwhile, the answer is dropped (another refresh
    // is on its way).
    void check(const QString& text, const std::function<void(int count)>& checked);
    void clear();
    int count() const { return count_; }

    static QString toolTipText(); // "このブラウザーはこの指定を無視します"
    static QString countText(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mark(const QString& text, const QList<int>& rejected, const QList<qsizetype>& begins,
              const QList<qsizetype>& ends);

    PreviewPane& pane_;
    CodeEditor& editor_;
    std::function<QString()> textNow_;
    int count_ = 0;
    unsigned checks_ = 0; // the last check asked; older answers are dropped
};

} // namespace quorvel::ui
