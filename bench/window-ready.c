/* Start-up as a user sees it, for any X11 program: starts PROGRAM [ARGS...] on the display
 * of $DISPLAY (best a fresh Xvfb with no other clients and no window manager), and prints
 *   window-ready: mapped-ms=N ready-ms=N vmrss-kb=N vmhwm-kb=N
 * mapped-ms: from the start to the moment the program's first top-level window is mapped
 * (on a server without a window manager: visible). ready-ms: from the start to the end of
 * the program's last burst of work after that: from then on it used no processor time for a
 * while, so it has painted the window and its event loop waits for the user. (A program
 * blocked waiting on a device uses no processor time either; this watcher cannot tell that
 * apart from an idle event loop.) The memory figures are read from /proc when ready. The program is then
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

/* No processor time used for this long after the window is mapped: the program is idle. */
#define SETTLE_MS 300.0
#define TIMEOUT_MS 60000.0

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Processor time (user and system, all threads) the program has used, in clock ticks; -1
 * when unknown. */
static long long cpu_ticks(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    char line[1024];
    const int got = fgets(line, sizeof line, f) != NULL;
    fclose(f);
    if (!got)
        return -1;
    /* The command (field 2) is in parentheses and may hold blanks: count from its end. */
    const char* p = strrchr(line, ')');
    if (!p)
        return -1;
    long long utime = 0, stime = 0;
    /* Fields 3..: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime */
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld", &utime, &stime) != 2)
        return -1;
    return utime + stime;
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
    /* Maps of top-level windows. */
    XSelectInput(display, root, SubstructureNotifyMask);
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
    double mapped = -1, ready = -1, lastBusy = -1;
    long long lastTicks = -1;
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
        while (XPending(display)) {
            XEvent ev;
            XNextEvent(display, &ev);
            if (ev.type == MapNotify && !window && ev.xmap.event == root && !ev.xmap.override_redirect) {
                window = ev.xmap.window;
                mapped = now_ms();
                lastBusy = mapped;
            }
        }
        if (window) {
            const double at = now_ms();
            const long long ticks = cpu_ticks(pid);
            if (ticks != lastTicks) {
                /* Ticks are counted at the clock's resolution: the work ended at most one
                 * poll before this one. */
                lastTicks = ticks;
                lastBusy = at > mapped ? at : mapped;
            } else if (at - lastBusy >= SETTLE_MS) {
                ready = lastBusy;
            }
        }
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 5);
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
