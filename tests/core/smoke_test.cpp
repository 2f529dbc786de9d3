/*
 * Runs one LDA immediate through decodeInstruction and dec_exec, then checks A and the description
 * text.
 */
#include <gtest/gtest.h>
#include "core/instruction_cycle.h"
#include "core/descriptions.h"
TEST(Smoke, Lda) {
    ferrox::Memory m; ferrox::Cpu c(m);
    m.bytes[0] = 0x86; m.bytes[1] = 0x80;
    auto d = ferrox::decodeInstruction(c);
    ferrox::dec_exec(c, d);
    EXPECT_EQ(c.A, 0x80);
    EXPECT_STREQ(ferrox::descriptionText(c.description), "lda #$hh (Immediate)");
}
