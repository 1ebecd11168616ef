// CssScanner: reads a style sheet the way a browser reads its structure, and yields it as tokens.
//
// What it follows: comments, strings, brackets, at-rules, blocks, and inside blocks the declarations (a name, a
// ":" and a value up to the ";" or "}" that ends it). What it leaves alone: the meaning of selectors and values.
// Positions are 0-based indexes into the scanned text. No Qt, so anything can use it.
//
// Three rules keep a sheet that is being typed from being swallowed by one unfinished character:
// - a quote opens a string only when its closing quote stands later on the same line;
// - a bracket encloses a ";", "," or ":" only when a closing bracket follows on the same line, and brackets never
//   enclose braces;
// - inside a declaration's value, "/*" opens a comment only when its "*/" stands on the same line (elsewhere a
//   comment runs over lines, as comments do).
// So strings and brackets never continue on the next line, and what is open at a line start fits in one small
// integer (`LineState`), from which a scan of the next line can resume.
#pragma once

#include "engine/CommentLineEnd.h"
#include "engine/StopIndex.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace css {

enum class TokenKind : std::uint8_t {
    Comment,    // "/*" to "*/", or to the end of the scanned text when it is not closed there
    String,     // a quoted string, quotes included
    AtKeyword,  // "@" and the name of an at-rule ("@media", "@import")
    Prelude,    // a piece of a selector list or of an at-rule's prelude, trimmed, between commas, comments, strings
    Comma,      // a "," between the members of a prelude
    BlockOpen,  // "{"
    BlockClose, // "}"
    Property,   // a piece of a declaration's name, trimmed
    Colon,      // the ":" between a declaration's name and its value
    Value,      // a piece of a declaration's value, trimmed
    Semicolon,  // a ";" that ends a declaration or an at-rule
};

struct Token {
    TokenKind kind;
    std::size_t begin;
    std::size_t end;   // one past the last character
    std::size_t depth; // blocks open after it: inside the block for a BlockOpen, outside it for a BlockClose
};

// What the scanner is reading at a place.
enum class ScanMode : std::uint8_t {
    Prelude,      // in a list of rules (the top level, or inside @media and the like): selectors or nothing yet
    AtPrelude,    // an at-rule's prelude whose block, if any, holds declarations (@font-face, @page, @import)
    GroupPrelude, // the prelude of an at-rule whose block holds rules (@media, @supports, @layer, @keyframes)
    Name,         // inside a block of declarations, before a declaration's ":"
    Value,        // a declaration's value
};

// What is open at a line start, packed into an int that is never negative; 0 is the start of a sheet.
// Nesting beyond 127 rule lists or 524,287 blocks of declarations is counted as that many.
struct LineState {
    ScanMode mode = ScanMode::Prelude;
    bool comment = false;     // a comment is open
    bool itemStarted = false; // the rule or declaration under way already holds something other than blanks
    std::uint32_t ruleLists = 0;
    std::uint32_t declarationBlocks = 0;

    static constexpr std::uint32_t maxRuleLists = 127;
    static constexpr std::uint32_t maxDeclarationBlocks = (1u << 19) - 1;

    int pack() const;
    static LineState unpack(int packed);
    friend bool operator==(const LineState&, const LineState&) = default;
};

class CssScanner {
public:
    static constexpr std::size_t npos = std::u16string_view::npos;

    // Scans `text` from its start, in the state given (a sheet's start by default, or the state at the end of
    // the line before, when `text` is one line). `vectorised` false keeps the stop search to plain code.
    explicit CssScanner(std::u16string_view text, LineState state = {}, bool vectorised = true);

    // The next token, in text order; false at the end of the text.
    bool next(Token& token);

    // Right after a BlockOpen: passes over the block it opened, nested blocks included, without yielding
    // tokens. Returns the position of its "}", or npos when the block runs to the end of the text.
    std::size_t skipBlock();

    // Whether the scan stands at the start of an item of the top-level list of rules, no token pending.
    bool atItemStart() const;

    // Goes on from `at` as from the start of an item of the top-level list of rules: the text's start, or right
    // after a "}" that leaves no block open. The reading of what follows such a place does not depend on what
    // precedes it, so a scan from there reads what a scan from the text's start would.
    void restartItem(std::size_t at);

    // Reads on without yielding tokens up to `to` (no token pending): to `to` itself, or past it when a comment,
    // a string or an escape that begins before `to` ends later.
    void passTo(std::size_t to);

    // The place the scan has reached.
    std::size_t at() const { return i_; }

    // Blocks open at the place the scan has reached, which may lie past the last token yielded (use
    // Token::depth for that): rule lists and blocks of declarations.
    std::size_t depth() const { return ruleLists_ + declarationBlocks_; }
    ScanMode mode() const { return mode_; }
    // After a BlockOpen: whether that block belongs to a selector list (not to an at-rule).
    bool openedRule() const { return openedRule_; }

    // The state at the end of the text; the state at the start of the next line when `text` was one line.
    LineState state() const;

private:
    void step();
    void handle(std::size_t at);
    void runUntil(std::size_t to);
    void push(TokenKind kind, std::size_t begin, std::size_t end);
    void flushRun(std::size_t stop);
    void startItem(std::size_t next);
    void continueComment();
    void openComment(std::size_t at);
    void quote(std::size_t at);
    void openBracket(std::size_t at);
    void closeBracket(std::size_t at);
    void comma(std::size_t at);
    void colon(std::size_t at);
    void atSign(std::size_t at);
    void openBlock(std::size_t at);
    void closeBlock(std::size_t at);
    void semicolon(std::size_t at);
    bool enclosed(std::size_t at);
    bool whiteOnly(std::size_t from, std::size_t to) const;
    void ordinary(std::size_t at);

    std::u16string_view t_;
    StopIndex index_;
    bool vectorised_; // as asked: the string ends' search needs less of the processor than the stop index
    std::size_t i_ = 0;
    bool emit_ = true;
    Token queue_[3]{};
    std::size_t queued_ = 0;
    std::size_t head_ = 0;

    ScanMode mode_ = ScanMode::Prelude;
    std::size_t ruleLists_ = 0;
    std::size_t declarationBlocks_ = 0;
    bool openedRule_ = false;
    bool finished_ = false;
    std::size_t items_ = 0; // items begun: each brace and each ";" that ends an item begins one
    std::size_t lastClose_ = npos;
    bool comment_ = false;
    std::size_t commentBegin_ = 0;
    std::size_t boundary_ = 0; // where the piece under way may begin: after the last token or structural character
    bool itemClean_ = true;    // the rule or declaration under way holds only blanks and comments before boundary_

    std::size_t brackets_ = 0; // brackets open on the current line
    std::size_t bracketOpen_ = 0;
    std::size_t noBreakUpTo_ = 0;                     // no line break stands from bracketOpen_ to here
    std::size_t closerFrom_ = npos, closerAt_ = npos; // the first ")", "]" or line break at or after closerFrom_
    CommentLineEnd commentEnd_;
};

// The quote that closes the string opened by the quote at `at`, or npos when none stands on its line.
// `vectorised` false keeps to plain code, which the vectorised search is tested against.
std::size_t closingQuote(std::u16string_view text, std::size_t at, bool vectorised = true);

// Scans one line (its text without the line break) from the state at its start; calls `onToken(const Token&)`
// for each token and returns the state at the start of the next line.
template <class OnToken> LineState scanLine(std::u16string_view line, LineState state, OnToken&& onToken) {
    CssScanner scanner(line, state);
    Token token{};
    while (scanner.next(token)) {
        onToken(token);
    }
    return scanner.state();
}

// One declaration as the scanner reads it.
struct Declaration {
    std::size_t nameBegin = 0; // the name, trimmed (comments inside it included)
    std::size_t nameEnd = 0;
    std::size_t colon = 0;
    std::size_t valueBegin = 0; // the value from its first to its last piece; empty at colon + 1
    std::size_t valueEnd = 0;
    std::size_t end = 0;     // the ";" or "}" that ends it, or the length of the text
    bool terminated = false; // ended by a ";"
    std::size_t depth = 0;   // blocks open around it
    friend bool operator==(const Declaration&, const Declaration&) = default;
};

// Gathers a declaration from the tokens of a block of declarations. Feed it every token; `complete` is true
// when a token ended a declaration, which `declaration()` then describes. A name without ":" is no declaration,
// and neither is a name and value that turn out to be a nested rule's selector (a "{" follows).
class DeclarationBuilder {
public:
    bool feed(const Token& token);
    // The text ended: true when a declaration was under way and ends there.
    bool finish(std::size_t textSize);
    const Declaration& declaration() const { return done_; }

private:
    bool complete(std::size_t end, bool terminated);
    Declaration current_;
    Declaration done_;
    bool hasName_ = false;
    bool hasColon_ = false;
    bool hasValue_ = false;
};

// Calls `onDeclaration(const Declaration&)` for every declaration of `text`, at any depth, in text order.
template <class OnDeclaration> void forEachDeclaration(std::u16string_view text, OnDeclaration&& onDeclaration) {
    CssScanner scanner(text);
    DeclarationBuilder builder;
    Token token{};
    while (scanner.next(token)) {
        if (builder.feed(token)) {
            onDeclaration(builder.declaration());
        }
    }
    if (builder.finish(text.size())) {
        onDeclaration(builder.declaration());
    }
}

} // namespace css
