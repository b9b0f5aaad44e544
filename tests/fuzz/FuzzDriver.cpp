// Stands in for libFuzzer where the compiler has none (GCC): feeds every seed, then a fixed-seed stream of
// mutations, through LLVMFuzzerTestOneInput. A failed check aborts, so the test fails with the input
// printed by the target.
//
//   fuzz_integertext [-runs=N] [DIR|FILE]...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Runs the target over the seeds, then the tokens, then as many generated inputs as asked for.
// Seeds and tokens also form the Mutator's starting pool, from which it draws texts to change and
// into which it puts some of the results, so later inputs depend on earlier ones. One generator
// with a constant seed makes every choice, so the same seeds give the same sequence again. The
// closing line is printed only if no input stopped the process.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr std::string_view alphabet = " +-$xX0123456789abcdefABCDEFg\t";

// Boundaries of both bases, prefixes, and multi-byte look-alikes (no-break space, Arabic-Indic three,
// fullwidth one, superscript two) that a digit test based on Unicode categories would let through.
const std::vector<std::string> tokens = {
    "2147483647",  "2147483648",
    "-2147483648", "-2147483649",
    "4294967295",  "4294967296",
    "FFFFFFFF",    "ffffffff",
    "100000000",   "7FFFFFFF",
    "80000000",    "80000001",
    "0x",          "0X",
    "$",           "x",
    "X",           "00000000",
    "   ",         "-",
    "+",           "\xC2\xA0",
    "\xD9\xA3",    "\xEF\xBC\x91",
    "\xC2\xB2",    std::string(1, '\0'),
    "\n",
};

void feed(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::vector<std::string> readSeeds(const std::vector<std::filesystem::path>& paths)
{
    std::vector<std::filesystem::path> files;
    for (const auto& path : paths) {
        // A folder is read one level deep, without its subfolders; a path that is not a folder is
        // taken as a file.
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
        } else {
            files.push_back(path);
        }
    }
    // Directory order varies between file systems; sorting keeps a run reproducible.
    std::sort(files.begin(), files.end());
    std::vector<std::string> seeds;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

class Mutator {
public:
    explicit Mutator(std::vector<std::string> pool)
        : pool_(std::move(pool))
    {}

    std::string next()
    {
        // One text in four is built from scratch, the others start as a copy from the pool. The
        // pool must not be empty, which main ensures by adding the tokens.
        std::string text = chance(1, 4) ? structured() : pick(pool_);
        const int steps = between(1, 4);
        for (int step = 0; step < steps; ++step)
            mutate(text);
        // Joining and inserting pool texts would otherwise let them grow from round to round, as
        // results go back into the pool.
        if (text.size() > maxLength)
            text.resize(maxLength);
        // Keeping some results lets later mutations build on them, a crude stand-in for coverage.
        if (chance(1, 16)) {
            // Up to 4096 entries the pool grows; after that a random entry, which may be a seed,
            // is overwritten, so memory stays bounded.
            if (pool_.size() < maxPool)
                pool_.push_back(text);
            else
                pool_[index(pool_.size())] = text;
        }
        return text;
    }

private:
    static constexpr std::size_t maxLength = 96;
    static constexpr std::size_t maxPool = 4096;

    bool chance(int in, int of) { return between(1, of) <= in; }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::size_t index(std::size_t size)
    {
        // The size must not be 0: size - 1 would wrap around to the largest value and the index
        // would land outside the container.
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random_);
    }
    const std::string& pick(const std::vector<std::string>& from) { return from[index(from.size())]; }
    char letter()
    {
        // One letter in ten is an arbitrary byte, which brings in NUL and broken UTF-8 that the
        // alphabet lacks.
        return chance(9, 10) ? alphabet[index(alphabet.size())] : static_cast<char>(between(0, 255));
    }

    // Well-formed more often than not, so the checks on successful readings get exercised.
    std::string structured()
    {
        std::string text(static_cast<std::size_t>(between(0, 2) == 0 ? between(0, 3) : 0), ' ');
        if (chance(1, 2))
            text += chance(1, 2) ? '-' : '+';
        const bool hexadecimal = chance(1, 2);
        if (hexadecimal) {
            static const std::vector<std::string> prefixes = {"$", "x", "X", "0x", "0X"};
            text += pick(prefixes);
        }
        const std::string_view digits = hexadecimal ? "0123456789abcdefABCDEF" : "0123456789";
        // Up to twelve digits reach past both limits: 2147483647 has ten decimal digits and
        // FFFFFFFF has eight hexadecimal ones.
        const int count = between(1, 12);
        for (int i = 0; i < count; ++i)
            text += digits[index(digits.size())];
        return text;
    }

    void mutate(std::string& text)
    {
        // The position may equal the length, so an insertion can also append. Replacing and
        // erasing therefore check it first, which covers the empty text as well.
        const std::size_t at = index(text.size() + 1);
        switch (between(0, 7)) {
        case 0:
        case 1:
            text.insert(at, 1, letter());
            break;
        case 2:
            if (at < text.size())
                text[at] = letter();
            break;
        case 3:
            if (at < text.size())
                text.erase(at, 1);
            break;
        case 4:
            text.insert(at, pick(tokens));
            break;
        case 5:
            // Cuts the text to its first characters; position 0 leaves it empty.
            text.resize(at);
            break;
        case 6:
            text += pick(pool_);
            break;
        default:
            // Written as a sum because size() - 1 would wrap around on an empty text.
            if (at + 1 < text.size())
                std::swap(text[at], text[at + 1]);
            break;
        }
    }

    std::vector<std::string> pool_;
    // The engine's numbers are fixed by the C++ standard, but the way distributions use them is
    // not, so another standard library may produce other inputs.
    std::mt19937 random_{20240601u};
};

} // namespace

int main(int argc, char** argv)
{
    long runs = 300000;
    std::vector<std::filesystem::path> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // "-runs=500" leaves "500" after its six-character prefix. With 0 only the seeds and
        // tokens are fed.
        if (argument.starts_with("-runs="))
            runs = std::stol(std::string(argument.substr(6)));
        else
            paths.emplace_back(argument);
    }

    std::vector<std::string> seeds = readSeeds(paths);
    for (const auto& seed : seeds)
        feed(seed);
    for (const auto& token : tokens)
        feed(token);

    // A copy, because the seeds are still counted in the closing line after the pool has been
    // moved away.
    std::vector<std::string> pool = seeds;
    pool.insert(pool.end(), tokens.begin(), tokens.end());
    Mutator mutator(std::move(pool));
    for (long run = 0; run < runs; ++run)
        feed(mutator.next());

    std::printf("fuzz_integertext: %zu seeds, %zu tokens and %ld mutations passed\n", seeds.size(),
                tokens.size(), runs);
    return 0;
}
