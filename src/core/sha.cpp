// SHA-1 and SHA-256 with the processor's SHA instructions. Qt's own code is
// portable C: about three cycles a byte for SHA-1, where every page is hashed
// for its journal line and record (a quarter of a batch's user time), and
// near twenty for SHA-256, where the record is checksummed whenever it is
// written or read (as much as all the pages' SHA-1). Most x86-64 processors
// of the last years have instructions that do either at a fraction of that.
// A library would do as well (nettle, OpenSSL), but each is loaded at every
// start of the program, which costs a short run more than it saves. The
// block functions follow Intel's description of the instructions;
// tests/test_pagewriter.cpp holds them to Qt's digests. Without the
// instructions, Qt's code does the work.
#include "core/sha.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define LANDING_PAGES_SHA_INSTRUCTIONS 1
#endif

namespace {

#ifdef LANDING_PAGES_SHA_INSTRUCTIONS

#define SHA_TARGET __attribute__((target("sha,sse4.1,ssse3")))

// SHA-1 groups first to last - 1 of four rounds each, with the round
// function F; the message words of group g are made from the four before it
// as the rounds go. previous: the state before the last group, which gives
// the next group its E (sha1nexte).
template <int F>
SHA_TARGET inline void Sha1Groups(int first, int last, __m128i &abcd, __m128i &previous, __m128i (&words)[4])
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

SHA_TARGET void Sha1Blocks(std::uint32_t *state, const unsigned char *data, std::size_t blocks)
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
        Sha1Groups<0>(1, 5, abcd, previous, words);
        Sha1Groups<1>(5, 10, abcd, previous, words);
        Sha1Groups<2>(10, 15, abcd, previous, words);
        Sha1Groups<3>(15, 20, abcd, previous, words);
        e = _mm_sha1nexte_epu32(previous, eBefore);
        abcd = _mm_add_epi32(abcd, abcdBefore);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = std::uint32_t(_mm_extract_epi32(e, 3));
}

alignas(16) constexpr std::uint32_t Sha256Constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// The state is held as ABEF and CDGH, as sha256rnds2 takes it. Group g's
// message words (W[4g] to W[4g + 3]) are made from the four groups before
// it: W[t-16] + s0(W[t-15]) (sha256msg1), + W[t-7], + s1(W[t-2])
// (sha256msg2).
SHA_TARGET void Sha256Blocks(std::uint32_t *state, const unsigned char *data, std::size_t blocks)
{
    const __m128i byteOrder = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    const __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state)), 0xB1);
    const __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(state + 4)), 0x1B);
    __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i words[4];
        for (int g = 0; g < 16; ++g) {
            __m128i &word = words[size_t(g & 3)];
            if (g < 4) {
                word = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * g)), byteOrder);
            } else {
                const __m128i &last = words[size_t((g + 3) & 3)]; // W[t-4..t-1]
                const __m128i &before = words[size_t((g + 2) & 3)]; // W[t-8..t-5]
                word = _mm_sha256msg2_epu32(
                    _mm_add_epi32(_mm_sha256msg1_epu32(word, words[size_t((g + 1) & 3)]),
                                  _mm_alignr_epi8(last, before, 4)),
                    last);
            }
            __m128i message =
                _mm_add_epi32(word, _mm_load_si128(reinterpret_cast<const __m128i *>(Sha256Constants + 4 * g)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
            message = _mm_shuffle_epi32(message, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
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

#else

bool HasShaInstructions()
{
    return false;
}

#endif

constexpr std::array<std::uint32_t, 8> Sha1Start = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
constexpr std::array<std::uint32_t, 8> Sha256Start = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

} // namespace

ShaHash::ShaHash(Algorithm algorithm)
    : algorithm(algorithm)
{
    if (!HasShaInstructions())
        qt.emplace(algorithm == Sha1 ? QCryptographicHash::Sha1 : QCryptographicHash::Sha256);
    Reset();
}

void ShaHash::Reset()
{
    if (qt) {
        qt->reset();
        return;
    }
    state = algorithm == Sha1 ? Sha1Start : Sha256Start;
    pendingSize = 0;
    total = 0;
    finished = false;
}

void ShaHash::Blocks(const unsigned char *data, std::size_t count)
{
#ifdef LANDING_PAGES_SHA_INSTRUCTIONS
    if (algorithm == Sha1)
        Sha1Blocks(state.data(), data, count);
    else
        Sha256Blocks(state.data(), data, count);
#else
    Q_UNUSED(data);
    Q_UNUSED(count);
#endif
}

void ShaHash::Add(QByteArrayView bytes)
{
    // An empty view may be a null one, which memcpy must not be given.
    if (bytes.isEmpty())
        return;
    if (qt) {
        qt->addData(bytes);
        return;
    }
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    auto size = static_cast<std::size_t>(bytes.size());
    total += size;
    if (pendingSize > 0) {
        const std::size_t taken = std::min(size, sizeof pending - pendingSize);
        std::memcpy(pending + pendingSize, data, taken);
        pendingSize += taken;
        data += taken;
        size -= taken;
        if (pendingSize < sizeof pending)
            return;
        Blocks(pending, 1);
        pendingSize = 0;
    }
    Blocks(data, size / 64);
    pendingSize = size % 64;
    if (pendingSize > 0)
        std::memcpy(pending, data + size - pendingSize, pendingSize);
}

int ShaHash::AddFrom(int fd)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        Add(QByteArrayView(buffer, got));
    }
}

QByteArrayView ShaHash::Result()
{
    const std::size_t words = algorithm == Sha1 ? 5 : 8;
    if (qt)
        return qt->resultView();
    if (finished)
        return {reinterpret_cast<const char *>(digest), qsizetype(4 * words)};
    // The padding: a one bit, zeros, and the length in bits, big-endian, at
    // the end of the last block (or of one more, when it has no room).
    unsigned char tail[128] = {};
    std::memcpy(tail, pending, pendingSize);
    tail[pendingSize] = 0x80;
    const std::size_t tailSize = pendingSize < 56 ? 64 : 128;
    const std::uint64_t bits = total * 8;
    for (std::size_t i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    Blocks(tail, tailSize / 64);
    for (std::size_t i = 0; i < words; ++i) {
        digest[4 * i] = static_cast<unsigned char>(state[i] >> 24);
        digest[4 * i + 1] = static_cast<unsigned char>(state[i] >> 16);
        digest[4 * i + 2] = static_cast<unsigned char>(state[i] >> 8);
        digest[4 * i + 3] = static_cast<unsigned char>(state[i]);
    }
    finished = true;
    return {reinterpret_cast<const char *>(digest), qsizetype(4 * words)};
}

QByteArray ShaHash::Of(Algorithm algorithm, QByteArrayView bytes)
{
    ShaHash hash(algorithm);
    hash.Add(bytes);
    return hash.Result().toByteArray();
}
