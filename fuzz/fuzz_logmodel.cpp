// The log view's model against the whole text, as tst_logmodel checks it, with the fuzzer's bytes
// making the model's choices (tests/logview/LogModel.h): how the log is written and what it holds,
// where its writer flushes, what is looked for and from where. Lines reach past the chunks a
// search reads at once, so long lines are searched in pieces too.

#include "FuzzSupport.h"
#include "LogModel.h"

namespace {

// The fuzzer's bytes as choices, a byte or more each; once they run out, every choice is the first.
class ByteDice : public logmodel::Dice
{
public:
    ByteDice(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    quint32 below(quint32 n) override
    {
        quint32 value = 0;
        for (quint32 range = 1; range < n && m_at < m_size; range <<= 8)
            value = value << 8 | m_data[m_at++];
        return value % n;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv); // the scan reports through the event loop
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteDice dice(data, size);
    const QString failure = logmodel::checkLog(dice, {{300'000, 1 << 20}, 4, 8000});
    fuzz::require(failure.isEmpty(), "the log view's model differs from the whole text", failure);
    return 0;
}
