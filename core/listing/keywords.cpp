#include "listing/keywords.h"

#include <algorithm>
#include <initializer_list>

namespace listavo {

namespace {

// Tokens $80-$CB, stored alike by every dialect here.
constexpr std::string_view kCommon[] = {
    "END",       "FOR ",    "NEXT",     "DATA ",    "INPUT#",  "INPUT ",  "DIM ",      "READ ",
    "LET ",      "GOTO ",   "RUN ",     "IF ",      "RESTORE ", "GOSUB ", "RETURN",    "REM ",
    "STOP",      "ON ",     "WAIT ",    "LOAD ",    "SAVE ",   "VERIFY ", "DEF ",      "POKE ",
    "PRINT#",    "PRINT ",  "CONT",     "LIST ",    "CLR",     "CMD ",    "SYS ",      "OPEN ",
    "CLOSE ",    "GET ",    "NEW",      "TAB(",     " TO ",    "FN",      "SPC(",      " THEN ",
    " NOT ",     " STEP ",  "+",        "-",        "*",       "/",       "^",         " AND ",
    " OR ",      ">",       "=",        "<",        "SGN",     "INT",     "ABS",       "USR",
    "FRE",       "POS",     "SQR",      "RND",      "LOG",     "EXP",     "COS",       "SIN",
    "TAN",       "ATN",     "PEEK",     "LEN",      "STR$",    "VAL",     "ASC",       "CHR$",
    "LEFT$",     "RIGHT$",  "MID$",     "GO",
};

// BASIC 3.5 from $CC on; BASIC 7.0 shares it but for $CE, its prefix.
constexpr std::string_view kBasic35[] = {
    "RGR",       "RCLR",    "RLUM",     "JOY",
    "RDOT",      "DEC",     "HEX$",     "ERR$",     "INSTR",   "ELSE ",   "RESUME ",   "TRAP ",
    "TRON",      "TROFF",   "SOUND ",   "VOL ",     "AUTO ",   "PUDEF ",  "GRAPHIC ",  "PAINT ",
    "CHAR ",     "BOX ",    "CIRCLE ",  "GSHAPE",   "SSHAPE",  "DRAW",    "LOCATE",    "COLOR ",
    "SCNCLR",    "SCALE",   "HELP",     "DO ",      "LOOP ",   "EXIT",    "DIRECTORY ", "DSAVE ",
    "DLOAD ",    "HEADER ", "SCRATCH ", "COLLECT ", "COPY ",   "RENAME ", "BACKUP ",   "DELETE ",
    "RENUMBER ", "KEY ",    "MONITOR",  "USING ",   "UNTIL ",  "WHILE ",
};

// BASIC 4.0's disk commands, $CC-$DA.
constexpr std::string_view kBasic4[] = {
    "CONCAT ", "DOPEN ",  "DCLOSE ",  "RECORD ", "HEADER ", "COLLECT ", "BACKUP ",    "COPY ",
    "APPEND ", "DSAVE ",  "DLOAD ",   "CATALOG ", "RENAME ", "SCRATCH ", "DIRECTORY ",
};

// BASIC 7.0 after $CE, from $02.
constexpr std::string_view kBasic7CE[] = {
    "POT", "BUMP", "PEN", "RSPPOS", "RSPRITE", "RSPCOLOR", "XOR", "RWINDOW", "POINTER",
};

// BASIC 7.0 after $FE, from $02; $20 and $22 are free.
constexpr std::string_view kBasic7FE[] = {
    "BANK ",    "FILTER ", "PLAY ",    "TEMPO ",  "MOVSPR ", "SPRITE ",  "SPRCOLOR ", "RREG ",
    "ENVELOPE ", "SLEEP ", "CATALOG ", "DOPEN ",  "APPEND ", "DCLOSE ",  "BSAVE ",    "BLOAD ",
    "RECORD ",  "CONCAT ", "DVERIFY ", "DCLEAR ", "SPRSAV ", "COLLISION ", "BEGIN",   "BEND",
    "WINDOW ",  "BOOT ",   "WIDTH ",   "SPRDEF",  "QUIT",    "STASH ",   "",          "FETCH ",
    "",         "SWAP ",   "OFF",      "FAST",    "SLOW",
};

// Simons' BASIC after $64, from $01; the empty slots are free.
constexpr std::string_view kSimons[] = {
    "HIRES ",   "PLOT ",    "LINE ",    "BLOCK ",   "FCHR ",    "FCOL ",    "FILL ",    "REC ",
    "ROT ",     "DRAW ",    "CHAR ",    "HI COL ",  "INV ",     "FRAC ",    "MOVE ",    "PLACE ",
    "UPB ",     "UPW ",     "LEFTW ",   "LEFTB ",   "DOWNB ",   "DOWNW ",   "RIGHTB ",  "RIGHTW ",
    "MULTI ",   "COLOUR ",  "MMOB ",    "BFLASH ",  "MOB SET ", "MUSIC ",   "FLASH ",   "REPEAT",
    "PLAY ",    "",         "CENTRE ",  "ENVELOPE ", "CGOTO ",  "WAVE ",    "FETCH ",   "AT(",
    "UNTIL ",   "",         "",         "USE ",     "",         "GLOBAL",   "",         "RESET ",
    "PROC ",    "CALL ",    "EXEC ",    "END PROC", "EXIT",     "END LOOP", "ON KEY ",  "DISABLE",
    "RESUME",   "LOOP",     "DELAY ",   "",         "",         "",         "",         "SECURE ",
    "DISAPA",   "CIRCLE ",  "ON ERROR", "NO ERROR", "LOCAL ",   "RCOMP",    "ELSE ",    "RETRACE",
    "TRACE ",   "DIR ",     "PAGE ",    "DUMP",     "FIND ",    "OPTION ",  "AUTO ",    "OLD",
    "JOY",      "MOD",      "DIV",      "",         "DUP",      "INKEY",    "INST",     "TEST",
    "LIN",      "EXOR",     "INSERT",   "POT",      "PENX",     "",         "PENY",     "SOUND",
    "GRAPHICS ", "DESIGN ", "RLOCMOB ", "CMOB ",    "BCKGNDS ", "PAUSE ",   "NRM",      "MOB OFF",
    "OFF",      "ANGL ",    "ARC ",     "COLD",     "SCRSV ",   "SCRLD ",   "TEXT ",    "CSET ",
    "VOL ",     "DISK ",    "HRDCPY",   "KEY ",     "PAINT ",   "LOW COL ", "COPY ",    "MERGE ",
    "RENUMBER ", "MEM",     "DETECT ",  "CHECK ",   "DISPLAY ", "ERR",      "OUT ",
};

constexpr std::string_view Trim(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

std::uint8_t FirstByte(std::string_view word) { return static_cast<std::uint8_t>(word.front()); }

}  // namespace

struct KeywordTable::Spec {
    Dialect dialect;
    std::string_view name;
    std::initializer_list<std::span<const std::string_view>> singles;  // consecutive from $80
    std::initializer_list<std::uint8_t> holes;                         // prefix bytes inside the singles
    struct Extension {
        std::uint8_t prefix, first;
        std::span<const std::string_view> texts;
    };
    std::initializer_list<Extension> extensions;
    std::initializer_list<TokenCode> jumps;
    bool extensionsFirst;  // the editor tries the extension's keywords before the common ones
};

KeywordTable::KeywordTable(const Spec& spec) : dialect(spec.dialect), name(spec.name) {
    auto fill = [](Keyword& k, std::string_view text) { k = {text, Trim(text), false}; };
    std::size_t b = 0x80;
    for (const auto part : spec.singles) {
        for (const std::string_view text : part) fill(single_[b++], text);
    }
    for (const std::uint8_t hole : spec.holes) single_[hole] = {};
    for (std::size_t t = 0; t < single_.size(); ++t) {
        if (!single_[t].text.empty()) kind_[t] = kSingle;
    }
    std::size_t index = 0;
    std::vector<TokenCode> extension;
    for (const Spec::Extension& e : spec.extensions) {
        kind_[e.prefix] = static_cast<std::uint8_t>(kFirstPrefix + index);
        for (std::size_t i = 0; i < e.texts.size(); ++i) {
            if (e.texts[i].empty()) continue;
            fill(second_[index][e.first + i], e.texts[i]);
            extension.push_back(static_cast<TokenCode>(e.prefix << 8 | (e.first + i)));
        }
        ++index;
    }
    std::vector<TokenCode> common;
    for (std::size_t t = 0; t < single_.size(); ++t) {
        if (!single_[t].text.empty()) common.push_back(static_cast<TokenCode>(t));
    }
    if (spec.extensionsFirst) {
        order_ = extension;
        order_.insert(order_.end(), common.begin(), common.end());
    } else {
        order_ = common;
        order_.insert(order_.end(), extension.begin(), extension.end());
    }
    for (const TokenCode t : order_) ++firstStart_[FirstByte(Word(t)) + 1u];
    for (std::size_t b = 1; b < firstStart_.size(); ++b) firstStart_[b] += firstStart_[b - 1];
    byFirst_.resize(order_.size());
    std::array<std::uint16_t, 256> next{};
    std::copy_n(firstStart_.begin(), next.size(), next.begin());
    for (const TokenCode t : order_) byFirst_[next[FirstByte(Word(t))]++] = t;
    for (const TokenCode t : spec.jumps) {
        if (t < 0x100) {
            single_[t].jumps = true;
        } else {
            second_[kind_[t >> 8] - kFirstPrefix][t & 0xFF].jumps = true;
        }
    }
}

std::optional<TokenCode> KeywordTable::TokenFor(std::string_view word) const {
    if (word.empty()) return std::nullopt;
    for (const TokenCode t : CrunchOrder(FirstByte(word))) {
        if (Word(t) == word) return t;
    }
    return std::nullopt;
}

const KeywordTable& Keywords(Dialect d) {
    using namespace token;
    // Each table is built on its first use: a conversion reads one dialect,
    // and building all five would touch 100 KB of fresh memory it never reads.
    switch (d) {
        case Dialect::Basic35: {
            static const KeywordTable t({Dialect::Basic35, "BASIC 3.5", {kCommon, kBasic35}, {}, {},
                                         {Goto, Run, Restore, Gosub, Then, Else, Resume, Trap}, false});
            return t;
        }
        case Dialect::Basic4: {
            static const KeywordTable t(
                {Dialect::Basic4, "BASIC 4.0", {kCommon, kBasic4}, {}, {}, {Goto, Run, Gosub, Then}, false});
            return t;
        }
        case Dialect::Basic7: {
            static const KeywordTable t({Dialect::Basic7, "BASIC 7.0", {kCommon, kBasic35}, {0xCE},
                                         {{0xCE, 0x02, kBasic7CE}, {0xFE, 0x02, kBasic7FE}},
                                         {Goto, Run, Restore, Gosub, Then, Else, Resume, Trap}, true});
            return t;
        }
        case Dialect::Simons: {
            static const KeywordTable t({Dialect::Simons, "Simons' BASIC", {kCommon}, {}, {{0x64, 0x01, kSimons}},
                                         {Goto, Run, Gosub, Then, 0x6430 /* RESET */}, true});
            return t;
        }
        case Dialect::Basic2:
            break;
    }
    static const KeywordTable basic2({Dialect::Basic2, "BASIC 2.0", {kCommon}, {}, {}, {Goto, Run, Gosub, Then}, false});
    return basic2;
}

}  // namespace listavo
