#include "platform/ChildPrograms.h"

#ifndef _WIN32

#include "platform/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// How often a program is looked at where the system cannot tell us of its end at once.
constexpr int PollMilliseconds = 100;

// A descriptor that becomes readable when the process ends (Linux 5.3 and later); -1 elsewhere.
int processDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

ProgramEnd endOf(int status)
{
    if (WIFSIGNALED(status))
        return {0, WTERMSIG(status), QString::fromLocal8Bit(strsignal(WTERMSIG(status)))};
    return {WEXITSTATUS(status), 0, {}};
}

// A new file in the temporary folder that only we may read, opened for appending, so that
// standard output and error, whatever their writers do, add to its end.
struct OutputFile
{
    QString path;
    int descriptor = -1;
};

std::variant<OutputFile, QString> createOutputFile()
{
    const QString folder = QDir::tempPath();
    QByteArray name = QFile::encodeName(folder + u"/parchwise-output-XXXXXX.txt"_s);
    const int descriptor = ::mkostemps(name.data(), 4, O_APPEND | O_CLOEXEC);
    if (descriptor < 0)
        return u"its output cannot be written into the temporary folder %1: %2"_s.arg(folder, qt_error_string(errno));
    return OutputFile{QFile::decodeName(name), descriptor};
}

// The program and its arguments as exec takes them.
class ArgumentVector
{
public:
    ArgumentVector(const QString& program, const QStringList& arguments)
    {
        m_items.push_back(QFile::encodeName(program));
        for (const QString& argument : arguments)
            m_items.push_back(argument.toLocal8Bit());
        for (QByteArray& item : m_items)
            m_pointers.push_back(item.data());
        m_pointers.push_back(nullptr);
    }

    char* const* data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_items;
    std::vector<char*> m_pointers;
};

// Starts the program with its standard output and error in `output` and nothing to read, in a
// session of its own, with the signals as a new program expects them. The process, or the
// system's reason why it could not be started.
std::variant<pid_t, QString> spawn(const QString& program, const QStringList& arguments, int output)
{
    ArgumentVector argv(program, arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The output is made standard output and error before /dev/null takes descriptor 0, so
    // this works whichever descriptor the output file was given.
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv.data()[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return qt_error_string(error);
    return pid;
}

} // namespace

// Waits for one child's end without blocking: the system tells us through a descriptor of the
// process where it can, else the child is looked at now and then.
class ChildPrograms::Watch
{
public:
    Watch(pid_t pid, std::weak_ptr<ProgramRun> run)
        : m_pid(pid), m_run(std::move(run)), m_descriptor(processDescriptor(pid))
    {
        if (m_descriptor >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(m_descriptor, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { reap(); });
        } else {
            m_poll = std::make_unique<QTimer>();
            QObject::connect(m_poll.get(), &QTimer::timeout, m_poll.get(), [this] { reap(); });
            m_poll->start(PollMilliseconds);
        }
    }

    ~Watch() { closeDescriptor(); }

    bool isOver() const { return m_over; }

private:
    void reap()
    {
        int status = 0;
        const pid_t reaped = ::waitpid(m_pid, &status, WNOHANG);
        if (reaped == 0 || (reaped < 0 && errno == EINTR))
            return;
        // Over also when someone else took the child: it has ended, but how cannot be known.
        m_over = true;
        if (m_notifier)
            m_notifier->setEnabled(false);
        if (m_poll)
            m_poll->stop();
        closeDescriptor(); // not kept until the next start
        if (const std::shared_ptr<ProgramRun> run = m_run.lock())
            run->finish(reaped == m_pid ? endOf(status) : ProgramEnd{0, 0, {}, false});
    }

    void closeDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(std::exchange(m_descriptor, -1));
    }

    const pid_t m_pid;
    const std::weak_ptr<ProgramRun> m_run;
    int m_descriptor;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_poll;
    bool m_over = false;
};

// A program that was started with child signals ignored (a launcher can pass that on) would
// have its children's ends taken by the system before we could ask how they ended.
ChildPrograms::ChildPrograms()
{
    struct sigaction current = {};
    if (::sigaction(SIGCHLD, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
        ::signal(SIGCHLD, SIG_DFL);
}

// Children still running are let go: they go on after us.
ChildPrograms::~ChildPrograms() = default;

Platform::ProcessStart ChildPrograms::start(const QString& program, const QStringList& arguments)
{
    std::erase_if(m_watches, [](const std::unique_ptr<Watch>& watch) { return watch->isOver(); });
    const std::variant<OutputFile, QString> created = createOutputFile();
    if (const QString* reason = std::get_if<QString>(&created))
        return {*reason, nullptr};
    const OutputFile& output = std::get<OutputFile>(created);
    const auto closeOutput = qScopeGuard([&] { ::close(output.descriptor); }); // the program has its own
    auto run = std::make_shared<ProgramRun>(output.path);
    const std::variant<pid_t, QString> started = spawn(program, arguments, output.descriptor);
    if (const QString* reason = std::get_if<QString>(&started))
        return {*reason, nullptr};
    m_watches.push_back(std::make_unique<Watch>(std::get<pid_t>(started), run));
    return {std::nullopt, run};
}

#endif
