#pragma once

#include <QtGlobal>

#include <optional>
#include <string>

// Finds, in one pass over a log's text, what its status line is made of: whether the
// completion marker "DOCUMENTATION GENERATION COMPLETE" is there (in exactly that case), and
// the duration text that the status line's pattern takes out. The pattern's greedy start
// makes that the text between "Documentation generation took " (in any case) and the next
// full stop, in the last such sentence that has at least one character before it, at least
// one character before the full stop, and at least one after it.
//
// The text comes in stretches of code units. Unit is char where the text's ASCII characters
// are its bytes and no other character holds an ASCII byte (UTF-8, legacy code pages of one
// byte a character): the bytes are searched without decoding them. Otherwise it is char16_t.
template <typename Unit> class SummaryScanner
{
public:
    using Units = std::basic_string<Unit>;

    // textStart: how many units come before the text, a byte-order mark's bytes.
    explicit SummaryScanner(qint64 textStart = 0) : m_textStart(textStart) {}

    void feed(const Unit* units, qsizetype count);

    bool completed() const { return m_completed; }
    // The duration text's units, whole or at least the first CaptureLimit of them.
    const std::optional<Units>& duration() const { return m_duration; }

    static constexpr qsizetype CaptureLimit = 4096;

private:
    struct Candidate
    {
        qint64 durationStart;
        Units duration;
    };

    void findMarker(const Units& window);
    qsizetype followCandidate(const Units& window, qsizetype from, qsizetype to);
    void takeCandidate(qint64 durationStart);

    qint64 m_textStart;
    qint64 m_position = 0; // of the next unit to come
    bool m_completed = false;
    Units m_tail;                         // the last units of the previous stretch
    std::optional<Candidate> m_candidate; // its full stop not yet seen
    std::optional<Units> m_unconfirmed;   // its full stop the last unit so far
    std::optional<Units> m_duration;
};
