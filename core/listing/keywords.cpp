/*
 * Turns a dialect's row of keyword texts into lookup tables and hands each finished table out by
 * dialect. The constructor fills the entries by token first, then derives the crunch order from
 * them, then groups that order by first byte; TokenFor searches just one such group. Keywords
 * builds a table on first request and keeps it for the rest of the run. The entries are views, so
 * the row's texts must outlive the table.
 */
#include "listing/keywords.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace listavo {

namespace {

// Strips blanks at both ends only, so " TO " gives "TO" while a blank inside a keyword stays.
constexpr std::string_view Trim(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
}

std::uint8_t FirstByte(std::string_view word) { return static_cast<std::uint8_t>(word.front()); }

}  // namespace

KeywordTable::KeywordTable(Dialect d, const DialectRow& row) : dialect(d), name(row.name) {
    auto fill = [](Keyword& k, std::string_view text) { k = {text, Trim(text), false}; };
    std::size_t b = 0x80;
    for (const auto part : row.singles) {
        for (const std::string_view text : part) fill(single_[b++], text);
    }
    // Clearing comes before the two scans of single_, so a prefix byte enters neither kind_ as a
    // one-byte token nor the crunch order.
    for (const std::uint8_t hole : row.holes) single_[hole] = {};
    for (std::size_t t = 0; t < single_.size(); ++t) {
        if (!single_[t].text.empty()) kind_[t] = kSingle;
    }
    std::size_t index = 0;
    std::vector<TokenCode> extension;
    for (const DialectRow::Extension& e : row.extensions) {
        // The first extension gets kind 2 and the second 3; subtracting kFirstPrefix gives back
        // the index into second_.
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
    order_.assign(row.crunchFirst.begin(), row.crunchFirst.end());
    auto append = [&](const std::vector<TokenCode>& codes) {
        for (const TokenCode t : codes) {
            // Tokens of crunchFirst already head order_, so they are skipped here and no token
            // appears twice.
            if (std::find(row.crunchFirst.begin(), row.crunchFirst.end(), t) == row.crunchFirst.end()) order_.push_back(t);
        }
    };
    append(row.extensionsFirst ? extension : common);
    append(row.extensionsFirst ? common : extension);
    // Counting sort by first byte. Counts go one slot up, so the running sum turns them into
    // starts: with two words on 'A' (65) and none below, firstStart_[65] is 0 and firstStart_[66]
    // is 2. Filling in order_'s sequence keeps the crunch order within each group.
    for (const TokenCode t : order_) ++firstStart_[FirstByte(Word(t)) + 1u];
    for (std::size_t b = 1; b < firstStart_.size(); ++b) firstStart_[b] += firstStart_[b - 1];
    byFirst_.resize(order_.size());
    std::array<std::uint16_t, 256> next{};
    std::copy_n(firstStart_.begin(), next.size(), next.begin());
    for (const TokenCode t : order_) byFirst_[next[FirstByte(Word(t))]++] = t;
    // Must follow the filling, which resets jumps to false, and needs kind_ to find the second
    // table.
    for (const TokenCode t : row.jumps) {
        if (t < 0x100) {
            single_[t].jumps = true;
        } else {
            second_[kind_[t >> 8] - kFirstPrefix][t & 0xFF].jumps = true;
        }
    }
}

std::optional<TokenCode> KeywordTable::TokenFor(std::string_view word) const {
    // FirstByte reads the front character, so an empty word has to leave first.
    if (word.empty()) return std::nullopt;
    for (const TokenCode t : CrunchOrder(FirstByte(word))) {
        if (Word(t) == word) return t;
    }
    return std::nullopt;
}

const DialectRow& Row(Dialect d) { return DialectRows()[static_cast<std::size_t>(d)]; }

std::optional<Dialect> DialectForKey(std::string_view key) {
    const auto rows = DialectRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].key == key) return static_cast<Dialect>(i);
    }
    return std::nullopt;
}

const KeywordTable& Keywords(Dialect d) {
    // Each table is built on its first use: a conversion reads one dialect,
    // and building them all would touch close to a megabyte it never reads.
    // A slot holds a pointer, not the table, so that the slots themselves
    // stay small.
    struct Slot {
        std::once_flag once;
        std::unique_ptr<const KeywordTable> table;
    };
    // Sized once and never grown, since a once_flag can be neither copied nor moved.
    static std::vector<Slot> slots(DialectRows().size());
    Slot& slot = slots[static_cast<std::size_t>(d)];
    std::call_once(slot.once, [&] { slot.table = std::make_unique<const KeywordTable>(d, Row(d)); });
    return *slot.table;
}

}  // namespace listavo
