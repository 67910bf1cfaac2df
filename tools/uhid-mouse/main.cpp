// zorvan-uhid-mouse: the emulated mouse behind /dev/uhid, so that the kernel's HID stack (hidraw,
// its ioctls, input reports and uevents) carries the traffic between zorvanctl and the mouse's
// firmware model. Used by the kernel test in a small VM; needs root (or access to /dev/uhid).
//
//   zorvan-uhid-mouse [--app-dir DIR] [--model CID:MID] [--state FILE] [--control FIFO]
//
// The model and the memory are chosen as `zorvanctl --emulate[=FILE] [--model CID:MID]` chooses
// them; the ids are VID and PID of cfg.ini. Commands arrive on the control FIFO (created when
// missing; see control_command.h). Each one, and each plug change, is reported on standard
// output. SIGINT or SIGTERM unplugs the mouse and ends the program.
#include "uhid-mouse/control_command.h"
#include "uhid-mouse/uhid_mouse.h"

#include "app/configuration.h"
#include "app/message_box.h"
#include "app/paths.h"
#include "device/backend_factory.h"
#include "profile/records/factory_image.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace zorvan {
namespace {

// Bytes left over after the last newline are dropped once they exceed this, so input that never
// ends a line cannot grow the buffer without limit; for example, 300 bytes with no newline are
// thrown away.
constexpr size_t kMaxControlLine = 256;

struct ProgramOptions {
    QString appDir;
    QString stateFile;
    QString control;
    std::optional<std::pair<int, int>> model;
};

int Usage(const char* problem)
{
    std::fprintf(stderr,
                 "zorvan-uhid-mouse: %s\n"
                 "usage: zorvan-uhid-mouse [--app-dir DIR] [--model CID:MID] [--state FILE] [--control FIFO]\n",
                 problem);
    return 2;
}

bool ParseOptions(const QStringList& words, ProgramOptions& options)
{
    // Every option takes exactly one value, so the index moves past a word and its value together,
    // and a final word without a value fails the parse.
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (i + 1 >= words.size())
            return false;
        const QString value = words[++i];
        if (word == QStringLiteral("--app-dir")) {
            options.appDir = value.endsWith(u'/') ? value : value + u'/';
        } else if (word == QStringLiteral("--state")) {
            options.stateFile = value;
        } else if (word == QStringLiteral("--control")) {
            options.control = value;
        } else if (word == QStringLiteral("--model")) {
            // Both ids are read as hex and both must parse, so "1a:2" gives 0x1a and 0x2, while
            // "1a" or "1a:2:3" is rejected.
            const QStringList parts = value.split(u':');
            bool okCid = false, okMid = false;
            const int cid = parts.value(0).toInt(&okCid, 16);
            const int mid = parts.value(1).toInt(&okMid, 16);
            if (parts.size() != 2 || !okCid || !okMid)
                return false;
            options.model = {cid, mid};
        } else {
            return false;
        }
    }
    return true;
}

// Loads cfg.ini and copies to stderr each caption and text the collector holds, returning whether
// loading succeeded.
bool LoadProductData(const QString& appDir)
{
    MessageCollector messages;
    const bool loaded = LoadConfiguration(appDir + QStringLiteral("cfg.ini"), DefaultLogFile());
    for (const ShownMessage& m : messages.Messages())
        std::fprintf(stderr, "zorvan-uhid-mouse: cfg.ini: %s: %s\n", m.caption.toUtf8().constData(),
                     m.text.toUtf8().constData());
    return loaded;
}

int OpenControl(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // An existing FIFO, or any existing file at the path, is reused; any other mkfifo error makes
    // the open fail.
    if (mkfifo(name.constData(), 0600) < 0 && errno != EEXIST)
        return -1;
    // Read and write: the FIFO never reports the end of input when a writer closes.
    return open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

// Carries out the complete lines that arrived on the control FIFO.
void ReadControl(int fd, std::string& pending, MouseFirmware& firmware, const QString& stateFile)
{
    char buffer[512];
    ssize_t got = 0;
    // Drains everything available now; with the descriptor non-blocking, read stops with -1 once
    // the FIFO is empty.
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        pending.append(buffer, size_t(got));
    size_t end = 0;
    // Only lines ended by a newline are run; a partial line stays in `pending` until later reads
    // complete it.
    while ((end = pending.find('\n')) != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        const auto command = ParseControlLine(line);
        QString error;
        if (!command)
            std::printf("zorvan-uhid-mouse: control: %s: not a command\n", line.c_str());
        else if (!RunControlCommand(*command, firmware, stateFile, &error))
            std::printf("zorvan-uhid-mouse: control: %s: failed: %s\n", line.c_str(), error.toUtf8().constData());
        else
            std::printf("zorvan-uhid-mouse: control: %s\n", line.c_str());
    }
    if (pending.size() > kMaxControlLine)
        pending.clear();
}

int Run(const ProgramOptions& options)
{
    // cfg.ini must load first, because the ids given to the mouse below come from the options it
    // fills.
    if (!LoadProductData(options.appDir)) {
        std::fprintf(stderr, "zorvan-uhid-mouse: %scfg.ini: Data Init failed\n", options.appDir.toUtf8().constData());
        return 1;
    }
    BackendChoice choice;
    choice.emulate = true;
    choice.stateFile = options.stateFile;
    choice.model = options.model;
    QString error;
    const std::shared_ptr<MouseFirmware> firmware = MakeEmulatedFirmware(choice, &BuildFactoryImages, &error);
    if (!firmware) {
        std::fprintf(stderr, "zorvan-uhid-mouse: %s\n", error.toUtf8().constData());
        return 1;
    }

    // The check relies on errno from the failed open of /dev/uhid, so nothing may run between
    // opening the ports and this loop.
    DevUhidPort ports[kUhidRoles];
    for (const DevUhidPort& port : ports) {
        if (port.Fd() < 0) {
            std::fprintf(stderr, "zorvan-uhid-mouse: cannot open /dev/uhid: %s (is the uhid module loaded?)\n",
                         std::strerror(errno));
            return 1;
        }
    }
    const int control = options.control.isEmpty() ? -1 : OpenControl(options.control);
    if (!options.control.isEmpty() && control < 0) {
        std::fprintf(stderr, "zorvan-uhid-mouse: cannot open the control FIFO %s: %s\n",
                     options.control.toUtf8().constData(), std::strerror(errno));
        return 1;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // SIGINT and SIGTERM are blocked before the signalfd is made, so they arrive as readable data
    // in the poll loop instead of ending the process, which lets the loop reach mouse.Stop and
    // unplug the mouse.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    if (signalFd < 0) {
        std::fprintf(stderr, "zorvan-uhid-mouse: signalfd: %s\n", std::strerror(errno));
        return 1;
    }

    const UhidIds ids{Options().VID, Options().PID, 0x0100};
    UhidMouse mouse(firmware, ids, {&ports[0], &ports[1], &ports[2]});
    const FirmwareState state = firmware->State();
    std::printf("zorvan-uhid-mouse: model %x:%x, VID %04x, PID %04x\n", state.cid, state.mid, ids.vendorId,
                ids.productId);
    mouse.Start();

    bool created = false;
    std::string pending;
    for (;;) {
        // Prints only when the plug state differs from the one last reported, so each plug change
        // is reported once.
        if (mouse.Created() != created) {
            created = mouse.Created();
            std::printf("zorvan-uhid-mouse: %s\n", created ? "plugged in" : "unplugged");
        }
        // SendDue returns the time of the next pending send, if any; with none, poll waits with no
        // timeout until a descriptor is ready.
        const auto next = mouse.SendDue(UhidMouse::Clock::now());
        int timeoutMs = -1;
        if (next) {
            // The wait is rounded up so poll does not wake just before the deadline, and clamped
            // at zero when the deadline has already passed; a send due in 2.3 ms gives a 3 ms
            // timeout.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - UhidMouse::Clock::now());
            timeoutMs = int(std::max<int64_t>(wait.count(), 0));
        }
        pollfd fds[kUhidRoles + 2] = {};
        for (size_t i = 0; i < kUhidRoles; ++i)
            fds[i] = {ports[i].Fd(), POLLIN, 0};
        // Without a control FIFO this descriptor is -1, which poll skips.
        fds[kUhidRoles] = {control, POLLIN, 0};
        fds[kUhidRoles + 1] = {signalFd, POLLIN, 0};
        // A poll interrupted by a signal is not an error; the loop just goes round again.
        if (poll(fds, kUhidRoles + 2, timeoutMs) < 0 && errno != EINTR) {
            std::fprintf(stderr, "zorvan-uhid-mouse: poll: %s\n", std::strerror(errno));
            break;
        }
        // A stop signal is checked before the other descriptors, so once one is pending no more
        // events or commands are handled.
        if (fds[kUhidRoles + 1].revents != 0)
            break;
        for (size_t i = 0; i < kUhidRoles; ++i) {
            uhid_event event;
            // An event is read only from a port that reported input, so Read does not wait on an
            // idle port.
            if ((fds[i].revents & POLLIN) && ports[i].Read(event))
                mouse.OnEvent(kAllUhidRoles[i], event);
        }
        if (fds[kUhidRoles].revents & POLLIN)
            ReadControl(control, pending, *firmware, options.stateFile);
    }
    mouse.Stop();
    std::printf("zorvan-uhid-mouse: unplugged, ending\n");
    if (control >= 0)
        close(control);
    return 0;
}

}  // namespace
}  // namespace zorvan

int main(int argc, char** argv)
{
    // Line buffering sends each report to a pipe or log as soon as it is printed, rather than when
    // the buffer fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    zorvan::ProgramOptions options;
    // The first argument is the program name, so only the words after it are parsed.
    if (!zorvan::ParseOptions(app.arguments().mid(1), options))
        return zorvan::Usage("unknown option or missing value");
    // Without --app-dir, FindAppDir supplies the directory cfg.ini is loaded from.
    if (options.appDir.isEmpty())
        options.appDir = zorvan::FindAppDir();
    return zorvan::Run(options);
}
