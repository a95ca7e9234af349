/*
 * Puts the BASIC dialects together from keyword tables in which an entry's position gives its
 * token. An entry added, dropped or moved therefore changes the token of those behind it, and an
 * empty string holds a free place. Rows combine the tables, so dialects with common keywords share
 * one array. DialectRows hands out the rows written here followed by the generated ones.
 */
#include <array>
#include <span>
#include <string_view>

#include "listing/keywords.h"

// The keywords of every dialect, as data. The five that the machines of the
// first choices list are written here from the machines' manuals; the others
// come from dialect_rows.inc, which a script makes from petcat's outputs.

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

using namespace token;

constexpr std::span<const std::string_view> kBasic2Singles[] = {kCommon};
// The tables join without a gap: the 76 entries of kCommon fill $80 to $CB, so RGR is $CC, and the
// 50 of kBasic35 end with WHILE at $FD, just below the prefix $FE of BASIC 7.0.
constexpr std::span<const std::string_view> kBasic35Singles[] = {kCommon, kBasic35};
constexpr std::span<const std::string_view> kBasic4Singles[] = {kCommon, kBasic4};
// RLUM, at index 2 of kBasic35, falls on $CC + 2 = $CE. Marking the hole lets BASIC 7.0 share that
// table without moving the entries after it.
constexpr std::uint8_t kBasic7Holes[] = {0xCE};
// Prefix, second byte of the first keyword, then the table. After $FE, FETCH at index 31 is $02 +
// 31 = $21.
constexpr DialectRow::Extension kBasic7Extensions[] = {{0xCE, 0x02, kBasic7CE}, {0xFE, 0x02, kBasic7FE}};
constexpr DialectRow::Extension kSimonsExtensions[] = {{0x64, 0x01, kSimons}};
// Keywords that a line number can follow as a target. RESTORE is missing because it takes none in
// BASIC 2.0, but it does in 3.5.
constexpr TokenCode kBasic2Jumps[] = {Goto, Run, Gosub, Then};
constexpr TokenCode kBasic35Jumps[] = {Goto, Run, Restore, Gosub, Then, Else, Resume, Trap};
// A two-byte token has its prefix in the high byte. RESET is at index 47 of kSimons, so its second
// byte is $01 + 47 = $30; if it moves in the table, this number must follow.
constexpr TokenCode kSimonsJumps[] = {Goto, Run, Gosub, Then, 0x6430 /* RESET */};

// After key and label come the single-byte tables, the holes, the extensions and the jump
// keywords; {} for holes or extensions means none.
constexpr DialectRow kHandRows[] = {
    {"2", "BASIC 2.0", kBasic2Singles, {}, {}, kBasic2Jumps, false, {}},
    {"3", "BASIC 3.5", kBasic35Singles, {}, {}, kBasic35Jumps, false, {}},
    {"40", "BASIC 4.0", kBasic4Singles, {}, {}, kBasic2Jumps, false, {}},
    {"70", "BASIC 7.0", kBasic35Singles, kBasic7Holes, kBasic7Extensions, kBasic35Jumps, true, {}},
    {"simon", "Simons' BASIC", kBasic2Singles, {}, kSimonsExtensions, kSimonsJumps, true, {}},
};

#include "listing/dialect_rows.inc"

// The size is taken from both lists, so a new row needs no count changed here. The generated rows
// must be defined above this point, since std::size needs the finished array.
constexpr auto kRows = [] {
    std::array<DialectRow, std::size(kHandRows) + std::size(kGeneratedRows)> rows{};
    std::size_t i = 0;
    for (const DialectRow& r : kHandRows) rows[i++] = r;
    for (const DialectRow& r : kGeneratedRows) rows[i++] = r;
    return rows;
}();

}  // namespace

// kRows has static storage, so the span stays valid for the whole run.
std::span<const DialectRow> DialectRows() { return kRows; }

}  // namespace listavo
