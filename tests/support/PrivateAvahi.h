// A "machine" for tests: its own mount and host-name namespaces (in this process's network
// namespace or a named one), running its own D-Bus system bus and Avahi daemon, with a hosts
// file of its own if it wants one; and the named network namespaces that such machines live in.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace PrivateNetwork {

// How long setting a machine up may take on a loaded machine; waits end as soon as they can.
constexpr int SetUpPatience = 30000;

// Runs a set-up command to its end; true when it succeeded.
inline bool Succeeds(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool ok = process.waitForFinished(SetUpPatience) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return ok;
}

// Children die with the test, so a test that crashes leaves no daemon behind.
inline void DieWithTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Network namespaces of the test's own, each named by a prefix and the test's process id, and
// deleted with the object.
class Namespaces {
public:
    Namespaces() = default;
    ~Namespaces()
    {
        for (const QString& name : made)
            Succeeds("ip", {"netns", "delete", name});
    }
    Namespaces(const Namespaces&) = delete;
    Namespaces& operator=(const Namespaces&) = delete;

    // Makes one and returns its name; nothing when it cannot, and then why says so.
    QString Add(const QString& prefix, QString& why)
    {
        const QString name = prefix + QString::number(::getpid());
        QString output;
        if (!Succeeds("ip", {"netns", "add", name}, &output)) {
            why = "cannot make network namespace " + name + " (" + output.trimmed() + "); this test needs root";
            return {};
        }
        made << name;
        return name;
    }

    // Runs ip with each step's blank-separated arguments; at the first that fails, false and why.
    static bool Run(const QStringList& steps, QString& why)
    {
        QString output;
        for (const QString& step : steps)
            if (!Succeeds("ip", step.split(' '), &output)) {
                why = "ip " + step + ": " + output;
                return false;
            }
        return true;
    }

private:
    QStringList made;
};

// What a machine may have besides: its own /etc/hosts, and an Avahi daemon on IPv6 as well.
struct MachineSetup {
    QByteArray Hosts;
    bool AvahiOnIPv6 = false;
};

class Machine {
public:
    Machine() = default;
    ~Machine() { Stop(); }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Makes the namespaces and starts the bus and the daemon; netns empty means this process's
    // network namespace. On failure, why says what went wrong.
    bool Start(const QString& hostName, const QString& netns, QString& why, const MachineSetup& setup = {})
    {
        if (!dir.isValid()) {
            why = "no temporary directory";
            return false;
        }
        // The machine's names, in place of the system's, for it alone.
        const QString hosts = setup.Hosts.isEmpty() ? QString() : dir.filePath("hosts");
        if (!hosts.isEmpty() && !Write("hosts", setup.Hosts)) {
            why = "cannot write the machine's hosts file";
            return false;
        }
        // The holder keeps the namespaces alive; everything else joins them. /run is private
        // to the machine, so each daemon has its own pid file and socket there.
        QStringList holder;
        if (!netns.isEmpty())
            holder << "ip" << "netns" << "exec" << netns;
        holder << "unshare" << "--mount" << "--uts" << "--propagation" << "private" << "sh" << "-c"
               << "hostname \"$0\" && mount -t tmpfs tmpfs /run && mkdir /run/avahi-daemon && "
                  "{ [ -z \"$1\" ] || mount --bind \"$1\" /etc/hosts; } && echo ready && exec sleep 100000"
               << hostName << hosts;
        DieWithTest(this->holder);
        this->holder.start(holder.takeFirst(), holder);
        if (!this->holder.waitForReadyRead(SetUpPatience) || !this->holder.readLine().startsWith("ready")) {
            why = "cannot make mount and host-name namespaces: " + QString::fromLocal8Bit(this->holder.readAll());
            return false;
        }
        entry = {"-t", QString::number(this->holder.processId()), "-m", "-u"};
        if (!netns.isEmpty())
            entry << "-n";

        const QString socket = dir.filePath("system_bus_socket");
        busAddress = "unix:path=" + socket;
        if (!Write("bus.conf", BusConfig(socket)) || !Write("avahi.conf", AvahiConfig(setup.AvahiOnIPv6))) {
            why = "cannot write the daemons' configuration";
            return false;
        }
        LogTo(bus, "bus.log");
        Launch(bus, {"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + dir.filePath("bus.conf")});
        if (!QTest::qWaitFor([&] { return QFile::exists(socket) || bus.state() == QProcess::NotRunning; },
                             SetUpPatience) ||
            bus.state() == QProcess::NotRunning) {
            why = "dbus-daemon did not start: " + Log("bus.log");
            return false;
        }
        StartAvahi();
        if (!avahi.waitForStarted(SetUpPatience)) {
            why = "avahi-daemon did not start";
            return false;
        }
        return true;
    }

    // The daemon alone, again after StopAvahi.
    void StartAvahi()
    {
        LogTo(avahi, "avahi.log");
        Launch(avahi, {"avahi-daemon", "--no-drop-root", "--no-chroot", "--no-rlimits", "--no-proc-title", "-f",
                       dir.filePath("avahi.conf")});
    }

    void StopAvahi()
    {
        avahi.terminate();
        avahi.waitForFinished(SetUpPatience);
    }

    // Starts a program inside the machine with its bus as the system bus, in the process's
    // working directory (entering a mount namespace would leave it at the root otherwise).
    void Launch(QProcess& process, const QStringList& command, QProcessEnvironment environment = Environment()) const
    {
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", busAddress);
        process.setProcessEnvironment(environment);
        DieWithTest(process);
        // Changed into inside the namespace: a directory opened outside it stays on the outer
        // mounts, where renaming a file into it fails.
        const QString wd = process.workingDirectory().isEmpty() ? QDir::currentPath() : process.workingDirectory();
        process.start("nsenter", entry + QStringList{"sh", "-c", "cd \"$0\" && exec \"$@\"", wd} + command);
    }

    QString BusAddress() const { return busAddress; }
    // What the daemons said, for a failure's message.
    QString Log(const QString& name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    static QProcessEnvironment Environment() { return QProcessEnvironment::systemEnvironment(); }

private:
    void Stop()
    {
        for (QProcess* process : {&avahi, &bus, &holder}) {
            process->terminate();
            if (!process->waitForFinished(SetUpPatience)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // Daemons talk a lot; into a file, so no pipe fills up and stops them.
    void LogTo(QProcess& process, const QString& name)
    {
        process.setStandardOutputFile(dir.filePath(name), QIODevice::Append);
        process.setStandardErrorFile(dir.filePath(name), QIODevice::Append);
    }

    bool Write(const QString& name, const QByteArray& content)
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }

    static QByteArray BusConfig(const QString& socket)
    {
        return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>system</type>\n"
               "  <listen>unix:path=" +
               socket.toUtf8() +
               "</listen>\n"
               "  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n"
               "    <allow user=\"*\"/>\n"
               "    <allow own=\"*\"/>\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
               "    <allow receive_sender=\"*\"/>\n"
               "  </policy>\n"
               "</busconfig>\n";
    }

    // IPv4 (and IPv6 if asked), on the machine's own links; nothing is published but what a
    // client asks for.
    static QByteArray AvahiConfig(bool ipv6)
    {
        return "[server]\n"
               "use-ipv4=yes\n"
               "use-ipv6=" +
               QByteArray(ipv6 ? "yes" : "no") +
               "\n"
               "enable-dbus=yes\n"
               "ratelimit-interval-usec=0\n"
               "[wide-area]\n"
               "enable-wide-area=no\n"
               "[publish]\n"
               "publish-addresses=yes\n"
               "publish-hinfo=no\n"
               "publish-workstation=no\n"
               "publish-domain=no\n";
    }

    QTemporaryDir dir;
    QProcess holder;
    QProcess bus;
    QProcess avahi;
    QStringList entry;
    QString busAddress;
};

} // namespace PrivateNetwork
