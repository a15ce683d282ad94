/* Start-up as a user sees it, for any X11 program: starts PROGRAM [ARGS...] on the display
 * of $DISPLAY (best a fresh Xvfb with no other clients and no window manager), and prints
 *   window-ready: mapped-ms=N ready-ms=N vmrss-kb=N vmhwm-kb=N
 * mapped-ms: from the start to the moment the program's first top-level window is mapped
 * (on a server without a window manager: visible). ready-ms: from the start to the moment the
 * program answers the window manager's ping (_NET_WM_PING) promptly and keeps doing so for a
 * while: its event loop has painted the window and waits for the user, instead of being
 * blocked in work of its own (say, waiting on a device that does not answer). The memory
 * figures are read from /proc when ready. The program is then
 * ended (SIGTERM, then SIGKILL). Exit 0 with a measurement, 1 when the program ended or
 * timed out first, 2 for usage or display trouble.
 *
 * Kept in C on plain Xlib so that the same watcher measures every program alike; the bench
 * script compiles it on the fly. */
#define _DEFAULT_SOURCE
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* A ping answered within this time means the event loop was waiting for events. */
#define PROMPT_MS 50.0
/* The answers must stay prompt this long: a program that paints and then blocks is not ready
 * until that is over. */
#define SETTLE_MS 200.0
/* Pause between pings, so the watcher does not keep the program busy itself. */
#define PING_GAP_MS 5.0
#define TIMEOUT_MS 60000.0

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* A value in kB from /proc/PID/status ("VmRSS", "VmHWM"), -1 when unknown. */
static long status_kb(pid_t pid, const char* key)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    const size_t n = strlen(key);
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, key, n) == 0 && line[n] == ':') {
            kb = strtol(line + n + 1, NULL, 10);
            break;
        }
    }
    fclose(f);
    return kb;
}

static void stop_child(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid)
            return;
        usleep(20000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: window-ready PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "window-ready: cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    /* Maps of top-level windows (substructure), and the ping answers clients send to the
     * root window (toolkits send them with the structure or the substructure mask). */
    XSelectInput(display, root, SubstructureNotifyMask | StructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XSync(display, False);

    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("window-ready: fork");
        return 2;
    }
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        perror("window-ready: exec");
        _exit(127);
    }

    Window window = 0;
    double mapped = -1, ready = -1;
    double pingSent = 0, nextPing = 0, streakStart = -1;
    long stamp = 0;
    int pingOut = 0;
    while (ready < 0) {
        const double t = now_ms();
        if (t - start > TIMEOUT_MS) {
            fprintf(stderr, "window-ready: %s: no ready window within %.0f s\n", argv[1], TIMEOUT_MS / 1e3);
            stop_child(pid);
            return 1;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            fprintf(stderr, "window-ready: %s ended before its window was ready\n", argv[1]);
            return 1;
        }
        if (window && !pingOut && t >= nextPing) {
            XEvent e;
            memset(&e, 0, sizeof e);
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = (long)ping;
            e.xclient.data.l[1] = ++stamp;
            e.xclient.data.l[2] = (long)window;
            XSendEvent(display, window, False, NoEventMask, &e);
            XFlush(display);
            pingSent = t;
            pingOut = 1;
        }
        while (XPending(display)) {
            XEvent ev;
            XNextEvent(display, &ev);
            const double at = now_ms();
            if (ev.type == MapNotify && !window && ev.xmap.event == root && !ev.xmap.override_redirect) {
                window = ev.xmap.window;
                mapped = at;
            } else if (ev.type == ClientMessage && pingOut && ev.xclient.message_type == protocols
                       && (Atom)ev.xclient.data.l[0] == ping && ev.xclient.data.l[1] == stamp) {
                pingOut = 0;
                nextPing = at + PING_GAP_MS;
                if (at - pingSent > PROMPT_MS)
                    streakStart = -1;
                else if (streakStart < 0)
                    streakStart = at;
                else if (at - streakStart >= SETTLE_MS)
                    ready = streakStart;
            }
        }
        if (ready >= 0)
            break;
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 2);
    }
    const long rss = status_kb(pid, "VmRSS");
    const long hwm = status_kb(pid, "VmHWM");
    printf("window-ready: mapped-ms=%.1f ready-ms=%.1f vmrss-kb=%ld vmhwm-kb=%ld\n", mapped - start, ready - start,
           rss, hwm);
    fflush(stdout);
    stop_child(pid);
    XCloseDisplay(display);
    return 0;
}
