#include "common/DecimalNumber.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// An unsigned integer of any size: 32-bit words, least significant first, no leading zero words.
class TBigNumber {
 public:
  explicit TBigNumber(std::uint32_t value = 0) {
    if (value) words_.push_back(value);
  }
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& w : words_) {
      const std::uint64_t v = static_cast<std::uint64_t>(w) * factor + carry;
      w = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) words_.push_back(static_cast<std::uint32_t>(carry));
  }
  void MultiplyByPowerOfTen(int exponent) {
    for (; exponent >= 9; exponent -= 9) MultiplyAdd(1000000000u, 0);
    static const std::uint32_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    if (exponent > 0) MultiplyAdd(kPowers[exponent], 0);
  }
  void ShiftLeft(int bits) {
    if (words_.empty() || bits <= 0) return;
    const int whole = bits / 32, part = bits % 32;
    if (part) {
      std::uint32_t carry = 0;
      for (std::uint32_t& w : words_) {
        const std::uint32_t next = w >> (32 - part);
        w = (w << part) | carry;
        carry = next;
      }
      if (carry) words_.push_back(carry);
    }
    words_.insert(words_.begin(), static_cast<std::size_t>(whole), 0u);
  }
  int BitLength() const {
    if (words_.empty()) return 0;
    return static_cast<int>(words_.size() - 1) * 32 + (32 - __builtin_clz(words_.back()));
  }
  bool IsZero() const { return words_.empty(); }
  int Compare(const TBigNumber& other) const {
    if (words_.size() != other.words_.size()) return words_.size() < other.words_.size() ? -1 : 1;
    for (std::size_t i = words_.size(); i-- > 0;) {
      if (words_[i] != other.words_[i]) return words_[i] < other.words_[i] ? -1 : 1;
    }
    return 0;
  }
  // Subtracts other, which is not larger.
  void Subtract(const TBigNumber& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      std::int64_t v = static_cast<std::int64_t>(words_[i]) - borrow - (i < other.words_.size() ? other.words_[i] : 0);
      borrow = v < 0;
      if (v < 0) v += std::int64_t(1) << 32;
      words_[i] = static_cast<std::uint32_t>(v);
    }
    while (!words_.empty() && words_.back() == 0) words_.pop_back();
  }

 private:
  std::vector<std::uint32_t> words_;
};

constexpr std::size_t kMaxDigits = 800;   // more than the 767 a double's exact halfway points need
constexpr int kMaxExponent = 100000;      // far past both ends of the range; larger ones saturate

}  // namespace

bool DecimalToDouble(const std::string& text, double& value) {
  // Significant digits and the power of ten they are scaled by.
  std::string digits;
  long exponent = 0;
  bool tail = false;  // nonzero digits beyond kMaxDigits
  std::size_t i = 0, seen = 0;
  const auto take = [&](char c, bool afterPoint) {
    ++seen;
    if (digits.empty() && c == '0') {
      if (afterPoint) --exponent;
      return;
    }
    if (digits.size() < kMaxDigits) {
      digits += c;
      if (afterPoint) --exponent;
    } else {
      tail = tail || c != '0';
      if (!afterPoint) ++exponent;
    }
  };
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') take(text[i++], false);
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') take(text[i++], true);
  }
  if (seen == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    long e = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (e < kMaxExponent) e = e * 10 + (text[i] - '0');
      ++i;
    }
    exponent += negative ? -e : e;
  }
  if (i != text.size()) return false;
  if (digits.empty()) {
    value = 0;
    return true;
  }
  // A digit 1 past the kept ones stands for a nonzero tail: it keeps the value strictly between
  // the kept digits and the next, which is all that rounding needs at this many digits.
  if (tail) {
    digits += '1';
    --exponent;
  }
  const long magnitude = exponent + static_cast<long>(digits.size());  // the value is below 10^magnitude
  if (magnitude > 310) return false;                                   // above the largest double
  if (magnitude < -330) {
    value = 0;  // below half the smallest double
    return true;
  }

  // value = numerator / denominator, both whole numbers.
  TBigNumber numerator, denominator(1);
  for (char c : digits) numerator.MultiplyAdd(10, static_cast<std::uint32_t>(c - '0'));
  if (exponent >= 0) numerator.MultiplyByPowerOfTen(static_cast<int>(exponent));
  else denominator.MultiplyByPowerOfTen(static_cast<int>(-exponent));

  // Scale one so that 1 <= numerator / denominator < 2; the value is that quotient times 2^k.
  int k = numerator.BitLength() - denominator.BitLength();
  if (k >= 0) denominator.ShiftLeft(k);
  else numerator.ShiftLeft(-k);
  if (numerator.Compare(denominator) < 0) {
    numerator.ShiftLeft(1);
    --k;
  }
  if (k > 1023) return false;
  // 53 bits of mantissa, fewer below the smallest normal exponent.
  const int bits = k >= -1022 ? 53 : 53 - (-1022 - k);
  if (bits < 0) {
    value = 0;
    return true;
  }
  std::uint64_t mantissa = 0;
  for (int b = 0; b < bits; ++b) {
    mantissa <<= 1;
    if (numerator.Compare(denominator) >= 0) {
      mantissa |= 1;
      numerator.Subtract(denominator);
    }
    numerator.ShiftLeft(1);
  }
  const bool half = numerator.Compare(denominator) >= 0;
  if (half) numerator.Subtract(denominator);
  const bool above = !numerator.IsZero();
  if (half && (above || (mantissa & 1))) ++mantissa;  // half to even
  // mantissa * 2^(k - bits + 1), exact: a carry out of the top bit is one more power of two.
  value = std::ldexp(static_cast<double>(mantissa), k - bits + 1);
  return !std::isinf(value);
}
