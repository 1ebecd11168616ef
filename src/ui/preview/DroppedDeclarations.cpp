/*
 * Underlines in the editor the declarations that the preview's browser rejects, and explains them
 * in a tooltip. check sends the listed declarations to the pane as a script; the answer arrives in
 * a callback, which marks the rejected ones and reports their count. checks_ numbers the requests,
 * so that a later check or clear makes an answer still under way void.
 */
#include "ui/preview/DroppedDeclarations.h"

#include "ui/controls/DocumentLines.h"
#include "ui/editor/CodeEditor.h"
#include "ui/preview/DeclarationList.h"
#include "ui/preview/PageScripts.h"
#include "ui/preview/PreviewPane.h"

#include <QHash>
#include <QHelpEvent>
#include <QPair>
#include <QTextBlock>
#include <QToolTip>

#include <utility>

namespace quorvel::ui {

DroppedDeclarations::DroppedDeclarations(PreviewPane& pane, CodeEditor& editor, std::function<QString()> textNow)
    : pane_(pane), editor_(editor), textNow_(std::move(textNow)) {
    // Tooltip events reach the viewport, not the editor itself, and their positions are in the
    // viewport coordinates that cursorForPosition expects.
    editor_.viewport()->installEventFilter(this);
}

void DroppedDeclarations::check(const QString& text, const std::function<void(int count)>& checked) {
    const QList<ListedDeclaration> listed = listDeclarations(text);
    // Each distinct pair is asked once; a long sheet repeats most of them.
    QList<QPair<QString, QString>> pairs;
    // indexOf gives a pair's place in `pairs`, while pairOf, begins and ends hold one entry for
    // each declaration. For x:1, y:2, x:1 two pairs are asked and pairOf is 0, 1, 0; if pair 0 is
    // rejected, declarations 0 and 2 are marked.
    QHash<QPair<QString, QString>, int> indexOf;
    QList<int> pairOf;
    QList<qsizetype> begins;
    QList<qsizetype> ends;
    for (const ListedDeclaration& d : listed) {
        const QPair<QString, QString> pair(d.property, d.value);
        auto found = indexOf.constFind(pair);
        if (found == indexOf.cend()) {
            found = indexOf.insert(pair, int(pairs.size()));
            pairs.append(pair);
        }
        pairOf.append(*found);
        begins.append(d.begin);
        ends.append(d.end);
    }
    const unsigned asked = ++checks_;
    // The lists and `checked` are captured by copy, because the answer may come after check has
    // returned.
    pane_.runScript(pageScripts::rejectedDeclarations(pairs), [=, this](const QVariant& answer) {
        // The offsets fit only the text that was asked about. If it has changed, a newer request
        // exists or the script gave no result, the marks stay as they are and `checked` is not
        // called.
        if (asked != checks_ || !answer.isValid() || textNow_() != text)
            return;
        QList<bool> pairRejected(pairs.size(), false);
        for (const QVariant& index : answer.toList()) {
            const int i = index.toInt();
            if (i >= 0 && i < pairRejected.size())
                pairRejected[i] = true;
        }
        QList<int> rejected;
        for (qsizetype i = 0; i < pairOf.size(); ++i) {
            if (pairRejected[pairOf[i]])
                rejected.append(int(i));
        }
        mark(text, rejected, begins, ends);
        checked(count_);
    });
}

void DroppedDeclarations::mark(const QString& text, const QList<int>& rejected, const QList<qsizetype>& begins,
                               const QList<qsizetype>& ends) {
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    format.setUnderlineColor(QColor(220, 0, 0));
    QList<QTextEdit::ExtraSelection> marks;
    // The text has CR LF where the document has one line break: a place in the document lies as many characters
    // before its place in the text as CR LF pairs stand before it (and after it as many breaks between the pieces
    // of a long line as the document shows before it). The declarations come in text order.
    qsizetype scanned = 0;
    qsizetype pairsBefore = 0;
    const DocumentLines lines(editor_.document());
    // scanned and pairsBefore carry over between calls, so the text is walked only once, but
    // places must not go backwards. In "a{\r\nx:1}" the x is at 4 with one pair before it, which
    // gives 3.
    const auto documentPlace = [&](qsizetype place, bool atPieceEnd) {
        for (; scanned < place; ++scanned) {
            if (text[scanned] == u'\r' && scanned + 1 < text.size() && text[scanned + 1] == u'\n')
                ++pairsBefore;
        }
        return lines.documentPosition(int(place - pairsBefore), atPieceEnd);
    };
    for (const int i : rejected) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(editor_.document());
        selection.cursor.setPosition(documentPlace(begins[i], false));
        selection.cursor.setPosition(documentPlace(ends[i], true), QTextCursor::KeepAnchor);
        selection.format = format;
        marks.append(selection);
    }
    // Counts declarations, not distinct pairs: a rejected pair that occurs twice counts as two.
    count_ = int(marks.size());
    editor_.setDecorations(DecorationLayer::Rejected, marks);
}

void DroppedDeclarations::clear() {
    // Without a new number, an answer still under way could put the marks back.
    ++checks_;
    count_ = 0;
    editor_.setDecorations(DecorationLayer::Rejected, {});
}

bool DroppedDeclarations::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || count_ == 0)
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const int place = editor_.cursorForPosition(help->pos()).position();
    for (const QTextEdit::ExtraSelection& mark : editor_.decorations(DecorationLayer::Rejected)) {
        // The end is included because cursorForPosition gives a place between characters: pointing
        // at the right half of the last character can yield the place after it.
        if (place >= mark.cursor.selectionStart() && place <= mark.cursor.selectionEnd()) {
            QToolTip::showText(help->globalPos(), toolTipText(), editor_.viewport());
            return true;
        }
    }
    // While there are marks, tooltip events are used up here, and one outside them hides a tip
    // still showing.
    QToolTip::hideText();
    return true;
}

QString DroppedDeclarations::toolTipText() {
    return QStringLiteral("このブラウザーはこの指定を無視します");
}

QString DroppedDeclarations::countText(int count) {
    return QStringLiteral("このブラウザーが無視する指定が %1 個あります。").arg(count);
}

} // namespace quorvel::ui
