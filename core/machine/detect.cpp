#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "machine/machine.h"

namespace listavo {

namespace {

// How the program used an address.
enum class Use : std::uint8_t { Poke, Peek, Wait, Call, Named };

constexpr std::string_view kVerbs[] = {"pokes ", "peeks ", "waits on ", "calls ", "addresses "};

// Addresses only one machine (or a machine and its close kin) has a chip or
// memory at. Screen and colour memory are plain memory elsewhere: only a POKE,
// PEEK or WAIT there counts, never a number merely assigned. The C64's SID
// mirrors run on to $D7FF, but programs use its first page only, and the
// C128 has its MMU and VDC above it.
struct Chip {
    Machine machine;
    std::uint16_t first, last;
    std::string_view name;
    bool memory;  // plain memory, not a chip's registers
};
constexpr Chip kChips[] = {
    {Machine::Vic20, 36864, 36879, "the VIC chip", false},
    {Machine::Vic20, 37136, 37167, "the VIAs", false},
    {Machine::Vic20, 7680, 8191, "the screen", true},
    {Machine::Vic20, 37888, 38911, "colour memory", true},
    {Machine::C64, 53248, 54271, "the VIC-II chip", false},
    {Machine::C64, 54272, 54527, "the SID chip", false},
    {Machine::C64, 55296, 56319, "colour memory", true},
    {Machine::C64, 56320, 56831, "the CIAs", false},
    {Machine::C128, 53248, 54271, "the VIC-II chip", false},
    {Machine::C128, 54272, 54527, "the SID chip", false},
    {Machine::C128, 55296, 56319, "colour memory", true},
    {Machine::C128, 56320, 56831, "the CIAs", false},
    {Machine::C128, 54528, 54539, "the MMU", false},
    {Machine::C128, 65280, 65284, "the MMU", false},
    {Machine::C128, 54784, 54785, "the VDC chip", false},
    // $FF00-$FF05 are the TED's timers, where the C128 has its MMU's
    // configuration registers: the load address tells those two apart.
    {Machine::Plus4, 65280, 65311, "the TED chip", false},
    {Machine::Plus4, 65342, 65343, "the TED chip", false},
    {Machine::Pet, 59408, 59471, "the I/O chips", false},
};

// Where else a machine's BASIC programs start, beside the address its row
// gives: the VIC-20's with memory added, and the Plus/4's and C128's after
// GRAPHIC reserved the bitmap, which a program so moved almost always uses:
// those count only with one of the machine's own tokens.
struct LoadAddress {
    Machine machine;
    std::uint16_t address;
    bool needsOwnTokens;
};
constexpr LoadAddress kAlsoLoadsAt[] = {
    {Machine::Vic20, 0x0401, false},
    {Machine::Vic20, 0x1201, false},
    {Machine::Plus4, 0x4001, true},
    {Machine::C128, 0x4001, true},
};

constexpr std::uint8_t kQuote = 0x22, kColon = 0x3A, kPi = 0xFF;
constexpr std::uint8_t kPoke = 0x97, kPeek = 0xC2, kWait = 0x92, kSys = 0x9E, kEquals = 0xB2, kDec = 0xD1;

using Pair = std::array<std::uint8_t, 2>;

struct AddressUse {
    std::uint16_t address;
    Use use;
};

// What a program shows of itself outside strings, remarks and DATA: each
// distinct pair of a byte and the one after it (in the order first seen),
// which every dialect reads its tokens from; where each line's pairs stand;
// and the addresses it uses.
struct Evidence {
    std::vector<Pair> pairs;
    // Indices in pairs of those that begin a statement, line after line: a
    // token stands there, or a variable, so a byte from $80 on that a dialect
    // has no token for rules it out. A shifted letter after PRINT does not.
    std::vector<std::uint32_t> starts;
    std::vector<std::size_t> lineEnds;  // in starts, one per line
    std::vector<AddressUse> addresses;
};

int HexDigit(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Reader {
public:
    explicit Reader(const ProgramImage& image) : image_(image) {}
    std::uint8_t operator[](std::int64_t i) const { return i < image_.byteCount ? image_.At(i) : 0; }

    // The number at `i` after a keyword that takes an address: decimal
    // digits (blanks between them, as BASIC allows), `$` and hex digits, or
    // DEC("hex"); an opening bracket first is skipped. None for anything else.
    std::optional<std::uint16_t> Number(std::int64_t i) const {
        auto skip = [&] {
            while ((*this)[i] == ' ') ++i;
        };
        skip();
        if ((*this)[i] == '(') ++i;
        skip();
        long value = 0;
        int digits = 0;
        if ((*this)[i] == '$' || (*this)[i] == kDec) {
            const bool dec = (*this)[i] == kDec;
            ++i;
            if (dec && ((*this)[i++] != '(' || (*this)[i++] != kQuote)) return std::nullopt;
            for (int d; digits < 5 && (d = HexDigit((*this)[i])) >= 0; ++i, ++digits) value = value * 16 + d;
        } else {
            for (std::uint8_t c; digits < 6 && (c = (*this)[i], (c >= '0' && c <= '9') || c == ' '); ++i) {
                if (c == ' ') continue;
                value = value * 10 + (c - '0');
                ++digits;
            }
            // A fraction or an exponent makes it no address.
            if ((*this)[i] == '.' || (*this)[i] == 'E') return std::nullopt;
        }
        if (digits == 0 || value > 0xFFFF) return std::nullopt;
        return static_cast<std::uint16_t>(value);
    }

private:
    const ProgramImage& image_;
};

std::optional<Use> AddressKeyword(std::uint8_t b) {
    switch (b) {
        case kPoke: return Use::Poke;
        case kPeek: return Use::Peek;
        case kWait: return Use::Wait;
        case kSys: return Use::Call;
        case kEquals:
        case token::To: return Use::Named;
        default: return std::nullopt;
    }
}

Evidence Gather(const ProgramImage& image) {
    Evidence e;
    const Reader at(image);
    const std::int64_t load = image.LoadAddress();
    const std::int64_t end = image.byteCount;
    std::vector<std::uint32_t> index(65536, 0);  // a pair's index in e.pairs plus one
    std::int64_t line = 2;
    // Follows the links while each one moves forward; any other link ends the look.
    while (line + 4 < end && (at[line] | at[line + 1]) != 0) {
        bool quote = false, data = false, start = true;
        for (std::int64_t i = line + 4; i < end && at[i] != 0; ++i) {
            const std::uint8_t b = at[i];
            if (b == kQuote) quote = !quote;
            if (quote || b == kQuote) {
                start = false;
                continue;
            }
            if (data) {
                data = b != kColon;
                start = !data;
                continue;
            }
            if (b == token::Rem) break;
            data = b == token::Data;
            std::uint32_t& slot = index[b << 8 | at[i + 1]];
            if (slot == 0) {
                e.pairs.push_back({b, at[i + 1]});
                slot = static_cast<std::uint32_t>(e.pairs.size());
            }
            if (start && b != ' ') e.starts.push_back(slot - 1);
            start = b == kColon || b == token::Then || (start && b == ' ');
            if (const auto use = AddressKeyword(b)) {
                if (const auto address = at.Number(i + 1)) e.addresses.push_back({*address, *use});
            }
        }
        e.lineEnds.push_back(e.starts.size());
        const std::int64_t next = (at[line] | at[line + 1] << 8) - load + 2;
        if (next <= line) break;
        line = next;
    }
    return e;
}

std::string TokenText(const Pair& p, std::uint8_t size) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = {'$', kHex[p[0] >> 4], kHex[p[0] & 15]};
    if (size == 2) out += {' ', kHex[p[1] >> 4], kHex[p[1] & 15]};
    return out;
}

// Up to three of the tokens that `shows` says yes to, the first ones, as
// `table` reads them; empty for none.
template <class Shows>
std::string Tokens(const Evidence& e, const KeywordTable& table, Shows shows) {
    std::string out;
    std::vector<std::string> said;
    for (std::size_t p = 0; p < e.pairs.size() && said.size() < 3; ++p) {
        if (!shows(p)) continue;
        std::string token = TokenText(e.pairs[p], table.At(e.pairs[p].data()).size);
        if (std::find(said.begin(), said.end(), token) != said.end()) continue;
        out += (said.empty() ? "" : ", ") + token;
        said.push_back(std::move(token));
    }
    return said.empty() ? out : (said.size() > 1 ? "tokens " : "token ") + out;
}

// A machine, its rows (the base dialect first, then its extensions) and the
// evidence for it, compared in the order the fields stand.
struct Candidate {
    Machine machine;
    std::vector<std::size_t> rows;  // indices in Machines()
    // Its chips and memories that the program uses, when its BASIC memory
    // holds the program: else they are a coincidence.
    int chips = 0;
    // More than one line in twenty begins a statement with a token that its
    // own BASIC lacks: a line or two may hold shifted letters typed
    // outside a string.
    bool ruledOut = false;
    int load = 0;            // 2: its row's load address; 1: another of its usual ones
    bool ownTokens = false;  // tokens that some other machine's dialects lack
    int lacking = 0;         // lines with a statement its own BASIC has no token for
    bool atOwnAddress = false;  // at one of its load addresses, whether that counted or not
    const Chip* firstChip = nullptr;
    Use firstUse = Use::Poke;
};

// Above zero when a has more evidence than b, before the order of the rows.
int Compare(const Candidate& a, const Candidate& b) {
    if (a.chips != b.chips) return a.chips - b.chips;
    if (a.ruledOut != b.ruledOut) return a.ruledOut ? -1 : 1;
    if (a.load != b.load) return a.load - b.load;
    if (a.ownTokens != b.ownTokens) return a.ownTokens ? 1 : -1;
    return b.lacking - a.lacking;
}

}  // namespace

Detection Detect(const ProgramImage& image) {
    const auto machines = Machines();
    if (image.byteCount < 2) return {Machine::Plus4, "by default"};
    const Evidence e = Gather(image);

    // The machines, each with its rows: a row belongs to its base machine
    // (Simons' BASIC to the C64), which Machines() lists before it.
    std::vector<Candidate> candidates;
    std::vector<std::size_t> candidateOf(machines.size());
    for (std::size_t r = 0; r < machines.size(); ++r) {
        if (machines[r].machine == Machine::Auto) continue;
        auto same = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.machine == machines[r].base; });
        if (same == candidates.end()) same = candidates.insert(candidates.end(), Candidate{machines[r].base, {}});
        same->rows.push_back(r);
        candidateOf[r] = static_cast<std::size_t>(same - candidates.begin());
    }

    // Which rows read each pair as a token, and which lack a token it must be
    // where it begins a statement (a byte from $80 on, but for pi).
    const std::size_t pairs = e.pairs.size();
    std::vector<std::vector<bool>> reads(machines.size(), std::vector<bool>(pairs));
    std::vector<std::vector<bool>> machineReads(candidates.size(), std::vector<bool>(pairs));
    std::vector<std::vector<std::size_t>> lackedBy(pairs);
    std::vector<bool> lacksAny(machines.size());
    for (const Candidate& c : candidates) {
        for (const std::size_t r : c.rows) {
            const KeywordTable& k = Keywords(machines[r].dialect);
            for (std::size_t p = 0; p < pairs; ++p) {
                if (k.At(e.pairs[p].data()).size != 0) {
                    reads[r][p] = true;
                    // A machine is judged by its own BASIC: with dozens of
                    // extensions, some one of them reads almost any byte.
                    if (r == c.rows.front()) machineReads[candidateOf[r]][p] = true;
                } else if (e.pairs[p][0] >= 0x80 && e.pairs[p][0] != kPi) {
                    lackedBy[p].push_back(r);
                    lacksAny[r] = true;
                }
            }
        }
    }
    // Lines holding a token each row lacks.
    std::vector<int> lacking(machines.size());
    std::vector<std::size_t> counted(machines.size(), SIZE_MAX);
    for (std::size_t line = 0, u = 0; line < e.lineEnds.size(); ++line) {
        for (; u < e.lineEnds[line]; ++u) {
            for (const std::size_t r : lackedBy[e.starts[u]]) {
                if (counted[r] != line) ++lacking[r];
                counted[r] = line;
            }
        }
    }
    auto readByAll = [&](std::size_t p) {
        return std::all_of(machineReads.begin(), machineReads.end(), [&](const std::vector<bool>& m) { return m[p]; });
    };

    const std::size_t lines = e.lineEnds.size();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Candidate& c = candidates[i];
        const bool holds =
            std::any_of(c.rows.begin(), c.rows.end(), [&](std::size_t r) { return image.byteCount <= machines[r].maxFileSize; });
        c.lacking = lacking[c.rows.front()];
        c.ruledOut = static_cast<std::size_t>(c.lacking) * 20 > lines;
        for (std::size_t p = 0; p < pairs && !c.ownTokens; ++p) c.ownTokens = machineReads[i][p] && !readByAll(p);
        for (const Chip& chip : kChips) {
            if (chip.machine != c.machine || !holds) continue;
            const auto hit = std::find_if(e.addresses.begin(), e.addresses.end(), [&](const AddressUse& a) {
                return a.address >= chip.first && a.address <= chip.last && !(chip.memory && a.use == Use::Named);
            });
            if (hit == e.addresses.end()) continue;
            // A chip counts once however many of its ranges the program uses.
            if (c.firstChip && c.firstChip->name == chip.name) continue;
            if (!c.firstChip || (c.firstChip->memory && !chip.memory)) {
                c.firstChip = &chip;
                c.firstUse = hit->use;
            }
            ++c.chips;
        }
        const std::uint16_t address = image.LoadAddress();
        if (machines[c.rows.front()].loadAddress == address) {
            c.load = 2;
            c.atOwnAddress = true;
        }
        for (const LoadAddress& l : kAlsoLoadsAt) {
            if (l.machine != c.machine || l.address != address) continue;
            c.atOwnAddress = true;
            if (c.ownTokens || !l.needsOwnTokens) c.load = std::max(c.load, 1);
        }
    }

    // The best machine; the earlier row wins a tie, as the Plus/4 does at $1001.
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        if (Compare(candidates[i], candidates[best]) > 0) best = i;
    }
    const Candidate& won = candidates[best];

    // An extension only when its tokens leave no doubt: it has every one the
    // program uses, and some that no other dialect of the machine has.
    auto own = [&](std::size_t r, std::size_t p) {
        return reads[r][p] && std::none_of(won.rows.begin(), won.rows.end(), [&](std::size_t o) { return o != r && reads[o][p]; });
    };
    std::optional<std::size_t> extension;
    int extensions = 0;
    for (const std::size_t r : won.rows) {
        if (r == won.rows.front() || lacksAny[r]) continue;
        for (std::size_t p = 0; p < pairs; ++p) {
            if (own(r, p)) {
                extension = r;
                ++extensions;
                break;
            }
        }
    }
    if (extensions == 1) {
        const std::size_t r = *extension;
        return {machines[r].machine, Tokens(e, Keywords(machines[r].dialect), [&](std::size_t p) { return own(r, p); })};
    }

    // Why: the evidence the machine has over the next best, else the best it has.
    const Candidate* next = nullptr;
    for (const Candidate& c : candidates) {
        if (&c != &won && (!next || Compare(c, *next) > 0)) next = &c;
    }
    const KeywordTable& table = Keywords(machines[won.rows.front()].dialect);
    const std::vector<bool>& ours = machineReads[best];
    auto chips = [&] { return std::string(kVerbs[static_cast<int>(won.firstUse)]) + std::string(won.firstChip->name); };
    if (next && won.chips > next->chips) return {won.machine, chips()};
    if (next && !won.ruledOut && (next->ruledOut || (won.load == next->load && Compare(won, *next) > 0))) {
        const std::vector<bool>& theirs = machineReads[static_cast<std::size_t>(next - candidates.data())];
        const std::string tokens =
            Tokens(e, table, [&](std::size_t p) { return ours[p] && !theirs[p] && !readByAll(p); });
        if (!tokens.empty()) return {won.machine, tokens};
    }
    if (next && won.load > next->load) return {won.machine, "by its load address"};
    if (won.chips > 0) return {won.machine, chips()};
    if (const std::string tokens = Tokens(e, table, [&](std::size_t p) { return ours[p] && !readByAll(p); });
        !tokens.empty())
        return {won.machine, tokens};
    return {won.machine, won.atOwnAddress ? "by its load address" : "by default"};
}

Machine DetectMachine(const ProgramImage& image) { return Detect(image).machine; }

Machine MachineForLoadAddress(std::uint16_t address) {
    const auto probe = std::make_unique<ProgramImage>();
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
    FillFromBuffer(*probe, bytes);
    return DetectMachine(*probe);
}

}  // namespace listavo
