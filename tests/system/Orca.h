// Debian's Orca screen reader in a private session, speaking through speech-dispatcher and
// espeak-ng to no sound device, and what it said, as speech-dispatcher's log records it.
#pragma once

#include "system/ScreenReader.h"

namespace SystemTest {

// Orca with a home of its own (default settings), on the accessibility bus it is given, and a
// speech-dispatcher of its own whose log keeps every text it is asked to speak. The log is
// what the test reads: speech-dispatcher writes each line at once, where Orca's own debug log
// is buffered and would hold the last utterances back.
class Orca {
public:
    explicit Orca(const AccessibilityBus& bus) : environment(bus.Environment())
    {
        const QDir home(homeDir.path());
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        environment.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        environment.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        const QString socket = home.filePath("speechd.sock");
        environment.insert("SPEECHD_ADDRESS", "unix_socket:" + socket);
        // espeak-ng speaks into libao, and libao's null driver takes the sound and plays nothing,
        // as a machine without a sound card needs.
        Write(home.filePath(".libao"), "default_driver=null\n");
        home.mkpath(".config/speech-dispatcher");
        Write(home.filePath(".config/speech-dispatcher/speechd.conf"),
              "AudioOutputMethod \"libao\"\n"
              "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
              "DefaultModule espeak-ng\n");
        home.mkpath("log");
        logPath = home.filePath("log/speech-dispatcher.log");

        DieWithTest(speech);
        speech.setProcessEnvironment(environment);
        speech.setStandardOutputFile(QProcess::nullDevice());
        speech.setStandardErrorFile(home.filePath("speech-dispatcher.err"));
        // Level 5 logs the text of every message, each line as it goes. No client for a while
        // must not end it.
        speech.start("speech-dispatcher", {"--run-single", "--log-level", "5", "--log-dir", home.filePath("log"),
                                           "--communication-method", "unix_socket", "--socket-path", socket,
                                           "--pid-file", home.filePath("speechd.pid"), "--timeout", "0"});
        if (!speech.waitForStarted() || !QTest::qWaitFor([&] { return QFile::exists(socket); }, Patience)) {
            failure = "speech-dispatcher did not start";
            return;
        }
        DieWithTest(screenReader);
        screenReader.setProcessEnvironment(environment);
        // Orca says why it would not start (another Orca of this user, no display) on its output.
        screenReader.setProcessChannelMode(QProcess::MergedChannels);
        screenReader.setStandardOutputFile(home.filePath("orca.out"));
        screenReader.start("orca", {});
        if (!screenReader.waitForStarted() || Await(QRegularExpression("^Screen reader on")) < 0) {
            failure = "Orca did not start: " + ReadAll(home.filePath("orca.out"));
            return;
        }
    }

    ~Orca()
    {
        for (QProcess* process : {&screenReader, &speech}) {
            process->terminate();
            if (!process->waitForFinished(Patience))
                process->kill();
            process->waitForFinished();
        }
    }

    Orca(const Orca&) = delete;
    Orca& operator=(const Orca&) = delete;

    QString Failure() const { return failure; }

    // Everything Orca said so far, an utterance an entry, as plain text.
    QStringList Said() const
    {
        static const QRegularExpression speak("DATA:\\|<speak>(.*)</speak>");
        static const QRegularExpression tag("<[^>]*>");
        QFile log(logPath);
        if (!log.open(QIODevice::ReadOnly) || !log.seek(readUpTo))
            return said;
        unread += log.readAll();
        readUpTo = log.pos();
        // A line still being written waits for its end.
        const qsizetype end = unread.lastIndexOf('\n') + 1;
        for (const QByteArray& line : unread.left(end).split('\n')) {
            const QRegularExpressionMatch match = speak.match(QString::fromUtf8(line));
            if (!match.hasMatch())
                continue;
            QString text = match.captured(1).remove(tag);
            text.replace("&lt;", "<").replace("&gt;", ">").replace("&apos;", "'").replace("&quot;", "\"");
            said << text.replace("&amp;", "&").trimmed();
        }
        unread.remove(0, end);
        return said;
    }

    // Waits until an utterance after the first `from` matches words; its index, or -1.
    qsizetype Await(const QRegularExpression& words, qsizetype from = 0) const
    {
        qsizetype found = -1;
        (void)QTest::qWaitFor(
            [&] {
                const QStringList said = Said();
                for (qsizetype i = from; i < said.size(); ++i)
                    if (words.match(said[i]).hasMatch()) {
                        found = i;
                        return true;
                    }
                return false;
            },
            Patience);
        return found;
    }

private:
    static void Write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    static QString ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir homeDir;
    QProcessEnvironment environment;
    QString logPath;
    // What the log held so far: its utterances, and the start of a line not yet ended.
    mutable qint64 readUpTo = 0;
    mutable QByteArray unread;
    mutable QStringList said;
    QProcess speech;
    QProcess screenReader;
    QString failure;
};

} // namespace SystemTest
