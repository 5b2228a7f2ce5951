/*
 * Checks DecimalToDouble against the host's strtod, bit for bit, on fixed hard inputs, on random
 * digit strings with random exponents and on mantissas hundreds of digits long, and checks that
 * text which is no plain unsigned decimal is refused. ExpectSameAsStrtod is the shared check.
 * Where strtod overflows to infinity, DecimalToDouble must return false. Otherwise it must succeed
 * and give identical bits. The random generator has a fixed seed, so every run tests the same
 * inputs.
 */
#include "common/DecimalNumber.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// The host's strtod rounds correctly; ours must give the very same bits.
void ExpectSameAsStrtod(const std::string& text) {
  errno = 0;
  const double expected = std::strtod(text.c_str(), nullptr);
  // Every text that is accepted carries no sign, so -1 can never be a correct result. An output
  // that is left unwritten cannot pass.
  double value = -1;
  const bool ok = DecimalToDouble(text, value);
  // Only overflow is refused: "1e309" must fail. Underflow is still accepted, so "1e-400" must
  // give 0 with success.
  if (std::isinf(expected)) {
    EXPECT_FALSE(ok) << text;
    return;
  }
  ASSERT_TRUE(ok) << text;
  // Comparing the bit patterns rather than the doubles tells 0.0 from -0.0. It also catches a
  // one-unit difference that the stream's default precision would print the same.
  std::uint64_t a, b;
  std::memcpy(&a, &expected, 8);
  std::memcpy(&b, &value, 8);
  EXPECT_EQ(a, b) << text << ": " << expected << " against " << value;
}

TEST(DecimalNumberTest, RoundsTheHardCasesAsACorrectStrtodDoes) {
  for (const char* text : {
           "0", "0.0", "000.000e5", "1", "1.5", ".5", "5.", "3.14159", "123456789012345678901234567890",
           "9007199254740992", "9007199254740993", "9007199254740994", "9007199254740995",  // halfway: to even
           "0.1", "0.2", "0.3", "1e23", "8.98846567431158e307", "1.7976931348623157e308",
           "1.7976931348623158e308", "1.7976931348623159e308", "1e309", "2.2250738585072011e-308",
           "2.2250738585072012e-308", "2.2250738585072014e-308", "4.9406564584124654e-324",
           "2.4703282292062327e-324", "2.4703282292062328e-324", "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125e-324",
           "1e-400", "123e-330", "7e-324", "3e-324", "1.00000000000000011102230246251565404236316680908203125",
           "1.00000000000000011102230246251565404236316680908203124",
           "1.00000000000000011102230246251565404236316680908203126", "1e-5", "6.02214076e23", "1E10", "1e+10"}) {
    ExpectSameAsStrtod(text);
  }
}

TEST(DecimalNumberTest, AgreesWithStrtodOnRandomNumbersOfEveryScale) {
  std::mt19937_64 random(20261216);
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    // Takes 1 to 25 digits. The exponent below runs from -350 to 349, so the inputs reach zero,
    // subnormals and overflow.
    const int digits = 1 + static_cast<int>(random() % 25);
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    // The position runs from 0 to size-1, so the point may lead (".5") but never follows the last
    // digit.
    if (random() % 2) text.insert(random() % text.size(), ".");
    text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
    ExpectSameAsStrtod(text);
  }
  // Longer than the digits kept: the rest only says whether it is zero.
  for (int n = 0; n < 200; ++n) {
    std::string text = "0.";
    // Each mantissa has 790 to 989 digits. Odd n gives random digits. Even n gives seventeen 5s
    // and then zeros.
    const int digits = 790 + static_cast<int>(random() % 200);
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + (n % 2 ? random() % 10 : (d < 17 ? 5 : 0)));
    // Only the fives-and-zeros texts take this final 1, so a nonzero digit far past the kept ones
    // must still steer the rounding.
    if (n % 4 == 0) text.back() = '1';
    // The exponent runs from -320 to -281, the subnormal edge.
    text += "e" + std::to_string(static_cast<int>(random() % 40) - 320);
    ExpectSameAsStrtod(text);
  }
}

TEST(DecimalNumberTest, RefusesWhatIsNoPlainDecimal) {
  double value = 0;
  for (const char* text : {"", ".", "e5", "1e", "1e+", "-1", "+1", " 1", "1 ", "1.2.3", "0x10", "inf", "nan", "1,5"}) {
    EXPECT_FALSE(DecimalToDouble(text, value)) << text;
  }
  // Exponents far past the range saturate instead of wrapping round.
  EXPECT_FALSE(DecimalToDouble("1e99999999999999999999", value));
  ASSERT_TRUE(DecimalToDouble("1e-99999999999999999999", value));
  EXPECT_EQ(value, 0.0);
}

}  // namespace
