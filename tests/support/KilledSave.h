// A save of ours killed at a chosen step, as a power cut or kill -9 would end it: it runs in a
// child process that the kernel kills (a seccomp filter) at the step's first system call, so
// the directory is left exactly as it was at that moment.
#pragma once

#include "classes/StringList.h"

#include <QString>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace KilledSave {

enum class Step {
    None,     // the save runs to its end
    Writing,  // the content goes into the temporary file
    Naming,   // the unnamed temporary file gets a name
    Renaming, // the temporary file takes the file's place
};

#if defined(__x86_64__)
constexpr unsigned Architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned Architecture = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned Architecture = 0;
#endif

inline std::vector<long> CallsOf(Step step)
{
    switch (step) {
    case Step::None:
        return {};
    case Step::Writing:
        return {SYS_write, SYS_pwrite64, SYS_writev};
    case Step::Naming:
        return {SYS_linkat,
#ifdef SYS_link
                SYS_link
#endif
        };
    case Step::Renaming:
        return {SYS_renameat, SYS_renameat2,
#ifdef SYS_rename
                SYS_rename
#endif
        };
    }
    return {};
}

// Saves content to fileName in a child process that is killed at step; where unnamedFiles is
// false, the child's file system refuses unnamed files (O_TMPFILE), as some do. True when the
// child ended as the step asks (killed there, or saved for Step::None); otherwise why says how.
inline bool Save(const String& fileName, const String& content, Step step, bool unnamedFiles, QString& why)
{
    if (Architecture == 0) {
        why = "no seccomp filter for this machine's architecture";
        return false;
    }
    constexpr auto argumentLow = [](int i) {
        return std::uint32_t(offsetof(seccomp_data, args) + std::size_t(i) * sizeof(std::uint64_t) +
                             (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0));
    };
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Architecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (const long call : CallsOf(step)) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, std::uint32_t(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    if (!unnamedFiles) {
        // openat with O_TMPFILE fails as on a file system without unnamed files.
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat, 0, 3));
        filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argumentLow(2)));
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, __O_TMPFILE, 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};

    const pid_t child = ::fork();
    if (child < 0) {
        why = "cannot fork";
        return false;
    }
    if (child == 0) {
        // Killed, the child must leave no core file among the files under test.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(3);
        try {
            SaveTextFile(fileName, content);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS;
    const bool saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (step == Step::None ? saved : killed)
        return true;
    why = WIFSIGNALED(status) ? QString("the save was ended by signal %1").arg(WTERMSIG(status))
          : WEXITSTATUS(status) == 3 ? QString("no seccomp filter could be set")
          : WEXITSTATUS(status) == 2 ? QString("the save raised an error")
                                     : QString("the save ended before that step");
    return false;
}

} // namespace KilledSave
