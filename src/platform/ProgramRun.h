#pragma once

#include <QObject>
#include <QString>

#include <optional>

// How a program ended: with the exit status it returned, or by a signal; or only that it ended,
// where its status went to someone else.
struct ProgramEnd
{
    int exitStatus = 0;
    int signal = 0;     // the signal that ended it; 0 when it returned
    QString signalName; // that signal as the system describes it
    bool known = true;  // false: it ended, and how is not known

    friend bool operator==(const ProgramEnd&, const ProgramEnd&) = default;
};

// A program started with its standard output and error going into a file, as far as we follow
// it: the file, which grows while it runs, and its end. The run owns the file and removes it
// when it goes; a program still writing then goes on writing, undisturbed, into a file that
// no folder lists any more.
class ProgramRun : public QObject
{
    Q_OBJECT

public:
    explicit ProgramRun(const QString& outputPath, QObject* parent = nullptr);
    ~ProgramRun() override;

    const QString& outputPath() const { return m_outputPath; }
    // Nothing while the program runs.
    const std::optional<ProgramEnd>& end() const { return m_end; }
    // Told by whoever watches the program.
    void finish(const ProgramEnd& end);

Q_SIGNALS:
    void ended();

private:
    const QString m_outputPath;
    std::optional<ProgramEnd> m_end;
};
