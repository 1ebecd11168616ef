/*
 * Walks a style sheet's tokens once and lists the declarations that stand directly in a style
 * rule. The scanner supplies tokens, the builder joins them into declarations, and a stack of open
 * blocks tells which of these to keep.
 */
#include "ui/preview/DeclarationList.h"

#include "engine/CssScanner.h"

#include <string_view>
#include <vector>

namespace quorvel::ui {

namespace {

bool isPlainName(QStringView name) {
    return !name.isEmpty() && !name.startsWith(QLatin1String("--")) && !name.contains(u'\\') &&
           !name.contains(QLatin1String("/*"));
}

} // namespace

QList<ListedDeclaration> listDeclarations(const QString& text) {
    // The view shares the characters of `text`, so the scanner's offsets can be used directly to
    // cut names and values out of it.
    const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    css::CssScanner scanner(view);
    css::DeclarationBuilder builder;
    std::vector<bool> ruleBlocks; // for each open block: whether a selector list opened it
    QList<ListedDeclaration> list;

    const auto add = [&](const css::Declaration& d) {
        // Only the innermost block counts: inside "@media print{a{" the stack is false, true, and
        // a declaration is kept.
        if (ruleBlocks.empty() || !ruleBlocks.back())
            return;
        const QStringView name = QStringView(text).sliced(qsizetype(d.nameBegin), qsizetype(d.nameEnd - d.nameBegin));
        if (!isPlainName(name))
            return;
        const bool hasValue = d.valueEnd > d.valueBegin;
        list.append({name.toString(),
                     hasValue ? text.sliced(qsizetype(d.valueBegin), qsizetype(d.valueEnd - d.valueBegin)) : QString(),
                     qsizetype(d.nameBegin), qsizetype(hasValue ? d.valueEnd : d.colon + 1)});
    };

    css::Token token{};
    while (scanner.next(token)) {
        // A declaration ends at its ";" or at the "}" of its block: judge it before the block is left.
        if (builder.feed(token))
            add(builder.declaration());
        // A stray "}" with no block open is passed over.
        if (token.kind == css::TokenKind::BlockOpen)
            ruleBlocks.push_back(scanner.openedRule());
        else if (token.kind == css::TokenKind::BlockClose && !ruleBlocks.empty())
            ruleBlocks.pop_back();
    }
    // The text may end inside a declaration, with neither ";" nor "}" to complete it.
    if (builder.finish(view.size()))
        add(builder.declaration());
    return list;
}

} // namespace quorvel::ui
