// Addresses typed as the program's names: which tokens are looked up, what they become, and the line
// for a name the program does not have.
#include "board/address_names.h"

#include <gtest/gtest.h>

namespace ferrox {
namespace {

ProgramListing program() {
    ProgramListing p;
    p.symbols = {{"START", 0x1000}, {"LOOP", 0x100C}, {"ADD", 0x1234}, {"Count", 0x0010}, {"END", 0xFFFE}};
    return p;
}

TEST(AddressNames, Lookup) {
    struct Case {
        const char* token;
        const char* address;  // what the monitor reads; nullptr: refused
        const char* error;
    };
    const Case kCases[] = {
        {"START", "1000", ""},
        {"LOOP+4", "1010", ""},
        {"LOOP+1a", "1026", ""},  // n is hexadecimal, as the monitor reads numbers
        {"LOOP-c", "1000", ""},
        {"END+4", "0002", ""},  // round the top of memory, as the processor's addresses go
        {"Count", "0010", ""},
        {"1000", "1000", ""},  // a number stays a number
        {"ADD", "ADD", ""},    // ... also when a name is spelt the same
        {"ADD+0", "1234", ""},
        {"beef", "beef", ""},
        {"$1000", "1000", ""},  // numbers as assemblers and C write them
        {"0x1000", "1000", ""},
        {"0XBEEF", "BEEF", ""},
        {"$10000", "10000", ""},  // the monitor answers "bad address" for itself
        {"$ADD", "ADD", ""},      // the number, whatever the labels
        {"$", nullptr, "unknown symbol '$'"},
        {"$zz", nullptr, "unknown symbol '$zz'"},
        {"NOPE", nullptr, "unknown symbol 'NOPE'"},
        {"start", nullptr, "unknown symbol 'start' (did you mean 'START'?)"},
        {"count+2", nullptr, "unknown symbol 'count' (did you mean 'Count'?)"},
        {"LOOP+", nullptr, "unknown symbol 'LOOP+'"},
        {"LOOP+zz", nullptr, "unknown symbol 'LOOP+zz'"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.token);
        std::string error;
        const auto address = addressForToken(program(), c.token, error);
        if (c.address) {
            ASSERT_TRUE(address.has_value()) << error;
            EXPECT_EQ(*address, c.address);
        } else {
            EXPECT_FALSE(address.has_value());
            EXPECT_EQ(error, c.error);
        }
    }
}

// A token that reads as a number stays the number; when the program has a label spelt the same, one
// line says so and how to write the label.
TEST(AddressNames, NumberSpeltAsALabelIsNoted) {
    struct Case {
        const char* token;
        const char* note;
    };
    const Case kCases[] = {
        {"ADD", "note: ADD is read as the number ADD; for the label ADD (1234) write ADD+0"},
        {"add", ""},  // no label spelt so
        {"beef", ""},
        {"ADD+0", ""},
        {"$ADD", ""},  // written as a number on purpose
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.token);
        std::string error;
        std::string note;
        ASSERT_TRUE(addressForToken(program(), c.token, error, &note).has_value());
        EXPECT_EQ(note, c.note);
    }
}

// A program without names (no listing, or one without a symbol table) leaves every token to the
// monitor, which answers for itself.
TEST(AddressNames, WithoutNamesNothingIsLookedUp) {
    std::string error;
    EXPECT_EQ(addressForToken(ProgramListing{}, "START", error), "START");
    EXPECT_EQ(addressForToken(ProgramListing{}, "$1f00", error), "1f00");  // also then a number
    EXPECT_EQ(error, "");
}

TEST(AddressNames, CommandsThatTakeAnAddress) {
    for (const char* c : {"b", "k", "u", "d", "m", "g"}) EXPECT_TRUE(takesAddress(c)) << c;
    for (const char* c : {"s", "c", "t", "n", "r", "S", "L", "gg", ""}) EXPECT_FALSE(takesAddress(c)) << c;
}

}  // namespace
}  // namespace ferrox
