/*
 * Checks the integer helpers of base/mathutil.h against fixed values: clamp, sign, power and
 * bit_length, the wrapping of angles into a 1024-step table, the sine and cosine tables, and the
 * seeded random generator. The tables are filled by build_trig_tables before they are read.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "base/mathutil.h"

using namespace q4;

TEST(MathHelpers, IntegerHelpers) {
  struct Case {
    int low, v, high, want;
  } clamps[] = {{0, 3, 5, 3}, {0, 3, 2, 2}, {0, -4, 5, 0}, {5, 3, 2, 2}, {-3, -3, -3, -3}};
  // The case {5, 3, 2} has low above high and expects 2, so when the bounds cross, high wins.
  for (auto c : clamps) EXPECT_EQ(clamp(c.low, c.v, c.high), c.want) << c.low << " " << c.v << " " << c.high;

  EXPECT_EQ(sign(-7), -1);
  EXPECT_EQ(sign(0), 0);
  EXPECT_EQ(sign(12), 1);
  EXPECT_EQ(power(2, 0), 1);
  EXPECT_EQ(power(2, 7), 128);
  EXPECT_EQ(power(10, 9), 1000000000);
  EXPECT_EQ(bit_length(0), 0);
  // A negative input gives 0, the same as 0 itself.
  EXPECT_EQ(bit_length(-5), 0);
  EXPECT_EQ(bit_length(1), 1);
  EXPECT_EQ(bit_length(255), 8);
  EXPECT_EQ(bit_length(256), 9);
}

TEST(MathHelpers, WrapAngleStaysInTable) {
  struct Case {
    int in, want;
  } cases[] = {{-1, 1023}, {1024, 0}, {0, 0}, {1023, 1023}, {-8191, 1}, {5000, 5000 % 1024}};
  // Negative angles wrap upward: -1 gives 1023, and -8191 (that is, -8192 + 1) gives 1.
  for (auto c : cases) EXPECT_EQ(wrap_angle(c.in), c.want) << c.in;
  // Far outside the usual range a computed angle must still index the tables safely.
  for (int a : {-8192, -8193, -100000, -2147483000, 2147483000})
    EXPECT_TRUE(wrap_angle(a) >= 0 && wrap_angle(a) < 1024) << a;
  // Up to the ends of int (the sanitizer build fails on any overflow on the way).
  EXPECT_EQ(wrap_angle(INT_MAX), 1023);
  // INT_MAX leaves 1023 mod 1024; taking away 8191 adds one more step, giving 1024, which wraps to
  // 0.
  EXPECT_EQ(wrap_angle(INT_MAX - 8191), 0);
  EXPECT_EQ(wrap_angle(INT_MIN), 0);
  EXPECT_EQ(wrap_angle(INT_MIN + 1), 1);
}

TEST(MathHelpers, TrigTablesAreOneStepAhead) {
  build_trig_tables();
  EXPECT_EQ(sin_table[0], 0);  // 128 sin(2pi/1024) = 0.785, truncated
  // Index i holds angle i + 1, so index 255 is angle 256, a quarter turn, where the sine is 128.
  EXPECT_EQ(sin_table[255], 128);
  EXPECT_EQ(cos_table[1023], 128);
  // Index 511 is angle 512, half a turn, where the cosine is -128.
  EXPECT_EQ(cos_table[511], -128);
  EXPECT_EQ(sin_table[767], -128);
  for (int i = 0; i < 1024; ++i) {
    double a = 2 * M_PI * (i + 1) / 1024;
    // A tolerance of 1 absorbs rounding differences between the table's arithmetic and this
    // reference.
    EXPECT_NEAR(sin_table[i], std::trunc(128 * std::sin(a)), 1) << i;
    EXPECT_LE(std::abs(sin_table[i]), 128);
  }
  // -769 + 1024 = 255, so sin_of reads the table at the wrapped angle.
  EXPECT_EQ(sin_of(-769), sin_table[255]);
}

TEST(MathHelpers, RandomIsTheGamesGenerator) {
  seed_random(1);
  // After seeding with 1 the state is already one step of the recurrence: 1 * 22695477 + 1.
  EXPECT_EQ(random_state(), 22695478u);
  // Reference: state = state * 22695477 + 1, result = bits 16..30.
  uint32_t s = 22695478u;
  for (int i = 0; i < 1000; ++i) {
    // Unsigned arithmetic wraps mod 2^32, matching a 32-bit state.
    s = s * 22695477u + 1u;
    int want = (int)((s >> 16) & 0x7FFF);
    ASSERT_EQ(q4::random(), want) << i;
  }
  seed_random(1);
  int first = q4::random();
  seed_random(1);
  EXPECT_EQ(q4::random(), first);
}
