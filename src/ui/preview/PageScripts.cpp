/*
 * Builds JavaScript source text; nothing runs here. Each script but clearOutline's is a function
 * expression applied to JSON arguments, and the value it returns is the script's result. State
 * passes between scripts through properties of the page's window: pointLinksAt leaves the count
 * that reachedOnlyByImport reads, so it has to run first, and outlineAt leaves the element that
 * clearOutline removes.
 */
#include "ui/preview/PageScripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace quorvel::ui::pageScripts {

namespace {

QString json(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// `text` as a JSON string, quotes included: safe to embed in a script whatever it holds.
QString jsonString(const QString& text) {
    // A one-element array is serialised and its brackets cut off: ["a"] becomes "a" with its
    // quotes.
    QJsonArray array;
    array.append(text);
    return json(array).sliced(1).chopped(1);
}

// `function` (a function expression) called with `arguments`, each turned into JSON.
QString call(const char* function, const QJsonArray& arguments) {
    const QString list = json(arguments);
    // The array's brackets go and its commas stay: [12,34] becomes the argument list (12,34). Both
    // places are filled by one arg call, so a "%2" inside the arguments is left as it is.
    return QStringLiteral("(%1)(%2)").arg(QLatin1String(function), QStringView(list).sliced(1, list.size() - 2));
}

// Shared by the scripts that compare a style sheet's address with the document's path.
const char* const isDocumentFunction = R"((function (documentPath) {
    return function (href) {
        try {
            var url = new URL(href);
            return url.protocol === 'file:' && !url.host && decodeURIComponent(url.pathname) === documentPath;
        } catch (e) {
            return false;
        }
    };
}))";

} // namespace

// The shared function is called with the path first and yields the test for one address, which the
// outer function then applies to every link. That test compares only the decoded path, so a query
// on the link does not matter. The rel is matched word by word in any case, so "alternate
// StyleSheet" counts too.
QString pointLinksAt(const QString& documentPath, const QString& sheet) {
    const QString function = QStringLiteral(R"((function (isDocument, sheet) {
    var pointed = 0;
    for (var link of document.querySelectorAll('link[href]')) {
        if (/(^|\s)stylesheet(\s|$)/i.test(link.rel) && isDocument(link.href)) {
            link.href = sheet;
            ++pointed;
        }
    }
    window.quorvelLinksPointed = pointed;
}))");
    return QStringLiteral("%1(%2(%3), %4)")
        .arg(function, QLatin1String(isDocumentFunction), jsonString(documentPath), jsonString(sheet));
}

// A count above zero answers false at once; a count never set reads as zero and the search goes
// on. Reading cssRules throws for a sheet the page may not inspect, which then counts as importing
// nothing. The depth limit of 32 ends the search when sheets import each other in a circle.
QString reachedOnlyByImport(const QString& documentPath) {
    const QString function = QStringLiteral(R"((function (isDocument) {
    if (window.quorvelLinksPointed)
        return false;
    function imports(sheet, depth) {
        var rules;
        try {
            rules = sheet.cssRules;
        } catch (e) {
            return false;
        }
        for (var rule of rules) {
            if (rule instanceof CSSImportRule && rule.styleSheet && depth < 32 &&
                (isDocument(rule.styleSheet.href) || imports(rule.styleSheet, depth + 1)))
                return true;
        }
        return false;
    }
    for (var sheet of document.styleSheets) {
        if (imports(sheet, 0))
            return true;
    }
    return false;
}))");
    return QStringLiteral("%1(%2(%3))").arg(function, QLatin1String(isDocumentFunction), jsonString(documentPath));
}

// One element is made on the first call and reused from then on. Both getBoundingClientRect and
// fixed positioning measure from the viewport, so the numbers need no scroll correction, and
// border-box keeps the border inside the element's edges.
QString outlineAt(QPoint place) {
    // An element of the program's own name, styled inline with !important, so the page's rules do not reach it;
    // it lets the mouse through, so it is never the element under it.
    return call(R"((function (x, y) {
    var target = document.elementFromPoint(x, y);
    var box = window.quorvelOutline || (window.quorvelOutline = document.createElement('quorvel-outline'));
    if (!target) {
        box.remove();
        return;
    }
    var r = target.getBoundingClientRect();
    var place = function (name, value) { return name + ':' + value + 'px !important;'; };
    box.style.cssText = 'all:initial !important; position:fixed !important; pointer-events:none !important;' +
        'z-index:2147483647 !important; box-sizing:border-box !important; border:2px solid #3875d7 !important;' +
        'background:rgba(56, 117, 215, 0.15) !important;' + place('left', r.left) + place('top', r.top) +
        place('width', r.width) + place('height', r.height);
    if (!box.isConnected)
        document.documentElement.appendChild(box);
}))",
                {place.x(), place.y()});
}

// The first operand guards the case where no outline was ever made. The removed element stays in
// the property for outlineAt to attach again.
QString clearOutline() {
    return QStringLiteral("window.quorvelOutline && window.quorvelOutline.remove()");
}

// CSS.escape keeps the selector valid for names CSS would not accept bare: the id "1a" becomes
// "#\31 a".
QString selectorAt(QPoint place) {
    return call(R"((function (x, y) {
    var element = document.elementFromPoint(x, y);
    if (!element)
        return '';
    if (element.id)
        return '#' + CSS.escape(element.id);
    var name = element.localName;
    return element.classList.length ? name + '.' + CSS.escape(element.classList[0]) : name;
}))",
                {place.x(), place.y()});
}

// The indexes count from zero in the order of `declarations`, so the caller must keep that list to
// read the answer: for ("color", "red") and ("colr", "red") the result is [1]. The !important is
// cut off because CSS.supports refuses a value that carries it.
QString rejectedDeclarations(const QList<QPair<QString, QString>>& declarations) {
    QJsonArray list;
    for (const auto& [property, value] : declarations)
        list.append(QJsonArray{property, value});
    return call(R"((function (declarations) {
    var rejected = [];
    declarations.forEach(function (d, i) {
        if (!CSS.supports(d[0], d[1].replace(/!\s*important\s*$/i, '')))
            rejected.push(i);
    });
    return rejected;
}))",
                QJsonArray() << QJsonValue(list)); // braces around one array would copy it, not wrap it
}

} // namespace quorvel::ui::pageScripts
