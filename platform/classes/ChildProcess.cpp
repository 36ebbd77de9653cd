// TChildProcess on QProcess; the child is told to end when this process dies.
#include "ChildProcess.h"

#include "Exception.h"
#include "Translate.h"
#include "UnicodeQt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <signal.h>
#include <sys/prctl.h>

#include <cstdio>
#include <utility>

namespace {

// Runs a helper program through QProcess and collects its standard error in one buffer, errors.
// ErrorLine takes whole lines from that buffer, UnreadErrors empties it, and ForwardErrors passes
// on what is left and then whatever arrives later. The value here is how many milliseconds the
// destructor waits after a polite request to end before it kills the child.
constexpr int EndPatience = 2000;

QString Text(const String& text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

} // namespace

struct TChildProcess::Impl {
    QProcess process;
    QByteArray errors;
};

TChildProcess::TChildProcess(const String& program, const std::vector<String>& arguments)
    : impl(std::make_unique<Impl>())
{
    QStringList list;
    for (const String& argument : arguments)
        list << Text(argument);
    impl->process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // A child left behind by a crash of ours would wait for ever.
    impl->process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    impl->process.start(Text(program), list);
    // start() returns before the program runs, so a missing program shows up only in this wait.
    if (!impl->process.waitForStarted())
        throw Exception(Translate("Errors", "cannot start %1: %2").Arg({program, ToUnicodeString(impl->process.errorString())}).ToLatin1());
}

TChildProcess::~TChildProcess()
{
    if (impl->process.state() == QProcess::NotRunning)
        return;
    impl->process.terminate();
    if (!impl->process.waitForFinished(EndPatience)) {
        impl->process.kill();
        impl->process.waitForFinished();
    }
}

std::optional<String> TChildProcess::ErrorLine(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        impl->errors += impl->process.readAllStandardError();
        const qsizetype end = impl->errors.indexOf('\n');
        if (end >= 0) {
            const String line = impl->errors.left(end).toStdString();
            impl->errors.remove(0, end + 1);
            return line;
        }
        // The time limit covers the whole call, not each wait. Buffered text is searched first, so
        // even a limit of 0 returns a line that has already come.
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0 || impl->process.state() == QProcess::NotRunning)
            return std::nullopt;
        // waitForReadyRead watches the current read channel, which is standard output unless
        // changed.
        impl->process.setReadChannel(QProcess::StandardError);
        if (!impl->process.waitForReadyRead(int(left)) && impl->process.state() == QProcess::NotRunning) {
            // The child may write its last lines just before it ends; a whole one among them is
            // returned on the next round, and a partial one stays for UnreadErrors.
            impl->errors += impl->process.readAllStandardError();
            if (!impl->errors.contains('\n'))
                return std::nullopt;
        }
    }
}

String TChildProcess::UnreadErrors()
{
    impl->errors += impl->process.readAllStandardError();
    return std::exchange(impl->errors, {}).toStdString();
}

void TChildProcess::ForwardErrors()
{
    const auto forward = [this] {
        const QByteArray text = impl->errors + impl->process.readAllStandardError();
        impl->errors.clear();
        std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
        std::fflush(stderr);
    };
    QObject::connect(&impl->process, &QProcess::readyReadStandardError, forward);
    // The signal reports only new output, so what is already buffered is written now.
    forward();
}

String ProgramDirectory()
{
    return QCoreApplication::applicationDirPath().toStdString();
}
