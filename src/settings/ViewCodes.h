// The four view codes, as ViewMode holds them and Option.dat stores them, in the order of the View menu's items:
// "E/T" (the editor panel above the text, the view the window starts in), "T" (the text only), "P" (the preview
// only) and "T/P" (the preview above the text).
#pragma once

#include <QString>
#include <QStringList>

namespace quorvel::settings {

enum ViewItem { EditAndTextView = 0, TextView = 1, PreviewView = 2, TextAndPreviewView = 3 };

inline const QStringList& viewCodes() {
    static const QStringList codes{QStringLiteral("E/T"), QStringLiteral("T"), QStringLiteral("P"),
                                   QStringLiteral("T/P")};
    return codes;
}

// The View menu item of `code`, or -1 when no view has that code (compared exactly).
inline int viewItemOf(const QString& code) {
    return static_cast<int>(viewCodes().indexOf(code));
}

} // namespace quorvel::settings
