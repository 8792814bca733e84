// SHA-1 of a page's bytes. Qt's own SHA-1 is portable C at about three
// cycles a byte: about a quarter of a batch's user time, where every page is
// hashed for its journal line and record. Most x86-64 processors of the last
// years have SHA instructions that do it at half that cost, so pages are
// hashed with them here when the processor has them, and by Qt otherwise.
// A library would do as well (nettle, OpenSSL), but each is loaded at every
// start of the program, which costs a short run more than it saves; the
// block function below is the one in Intel's description of the
// instructions. tests/test_pagewriter.cpp holds it to Qt's digests.
#include "core/pagedigest.h"

#include <QCryptographicHash>

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define LANDING_PAGES_SHA_INSTRUCTIONS 1
#endif

namespace {

#ifdef LANDING_PAGES_SHA_INSTRUCTIONS

#define SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// Groups first to last - 1 of four rounds each, with the round function F;
// the message words of group g are made from the four before it as the
// rounds go. previous: the state before the last group, which gives the
// next group its E (sha1nexte).
template <int F>
SHA_TARGET inline void Groups(int first, int last, __m128i &abcd, __m128i &previous, __m128i (&words)[4])
{
    for (int g = first; g < last; ++g) {
        __m128i word = words[size_t(g & 3)];
        if (g >= 4) {
            word = _mm_sha1msg2_epu32(
                _mm_xor_si128(_mm_sha1msg1_epu32(words[size_t(g & 3)], words[size_t((g + 1) & 3)]),
                              words[size_t((g + 2) & 3)]),
                words[size_t((g + 3) & 3)]);
            words[size_t(g & 3)] = word;
        }
        const __m128i e = _mm_sha1nexte_epu32(previous, word);
        previous = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e, F);
    }
}

SHA_TARGET void HashBlocks(std::uint32_t state[5], const unsigned char *data, std::size_t blocks)
{
    const __m128i byteOrder = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state)), 0x1B);
    __m128i e = _mm_set_epi32(int(state[4]), 0, 0, 0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abcdBefore = abcd;
        const __m128i eBefore = e;
        __m128i words[4];
        for (size_t i = 0; i < 4; ++i)
            words[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * i)), byteOrder);
        // The first group adds E itself; the others have it from sha1nexte.
        __m128i previous = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, _mm_add_epi32(e, words[0]), 0);
        Groups<0>(1, 5, abcd, previous, words);
        Groups<1>(5, 10, abcd, previous, words);
        Groups<2>(10, 15, abcd, previous, words);
        Groups<3>(15, 20, abcd, previous, words);
        e = _mm_sha1nexte_epu32(previous, eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = std::uint32_t(_mm_extract_epi32(e, 3));
}

bool HasShaInstructions()
{
    // Asked of the processor itself: not every compiler knows "sha" for
    // __builtin_cpu_supports.
    static const bool has = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d))
            return false;
        const bool ssse3 = (c & (1u << 9)) != 0;
        const bool sse41 = (c & (1u << 19)) != 0;
        if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
            return false;
        const bool sha = (b & (1u << 29)) != 0;
        return ssse3 && sse41 && sha;
    }();
    return has;
}

// The whole digest: the blocks, then the last one or two with the padding
// and the length in bits.
void HashWithInstructions(QByteArrayView bytes, unsigned char digest[PageDigestSize])
{
    std::uint32_t state[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = std::size_t(bytes.size());
    HashBlocks(state, data, size / 64);
    unsigned char tail[128] = {};
    const std::size_t left = size % 64;
    if (left > 0)
        std::memcpy(tail, data + size - left, left);
    tail[left] = 0x80;
    const std::size_t tailSize = left < 56 ? 64 : 128;
    const std::uint64_t bits = std::uint64_t(size) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - size_t(i)] = static_cast<unsigned char>(bits >> (8 * i));
    HashBlocks(state, tail, tailSize / 64);
    for (size_t i = 0; i < 5; ++i) {
        digest[4 * i] = static_cast<unsigned char>(state[i] >> 24);
        digest[4 * i + 1] = static_cast<unsigned char>(state[i] >> 16);
        digest[4 * i + 2] = static_cast<unsigned char>(state[i] >> 8);
        digest[4 * i + 3] = static_cast<unsigned char>(state[i]);
    }
}

#endif

} // namespace

QByteArray PageDigest(QByteArrayView bytes)
{
    PageDigester digester;
    return digester.Of(bytes).toByteArray();
}

QByteArrayView PageDigester::Of(QByteArrayView bytes)
{
#ifdef LANDING_PAGES_SHA_INSTRUCTIONS
    if (HasShaInstructions()) {
        HashWithInstructions(bytes, digest);
        return {reinterpret_cast<const char *>(digest), PageDigestSize};
    }
#endif
    hash.reset();
    hash.addData(bytes);
    return hash.resultView();
}
