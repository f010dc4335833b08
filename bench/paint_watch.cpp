// Starts a program on the current X display and reports, from outside, how
// long it took from exec to its first window being mapped and to the first
// drawing into it, and its peak memory; it then ends the program. So the
// editor is measured as installed and run, with nothing built into it.
//   paint_watch [--settle MS] PROGRAM [ARG...]
//     ->  "painted_us=N peak_kib=M mapped_us=K"
// --settle lets the program run MS milliseconds past its first paint before
// it is ended, so the peak memory includes what it builds after that paint.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long monotonicMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

int fail(const char *what)
{
    std::fprintf(stderr, "paint_watch: %s\n", what);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int settleMs = 0;
    if (argc > 2 && std::string(argv[1]) == "--settle") {
        settleMs = std::atoi(argv[2]);
        argv += 2;
        argc -= 2;
    }
    if (argc < 2)
        return fail("usage: paint_watch [--settle MS] PROGRAM [ARG...]");
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        return fail("no X display");
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(x, &xcb_damage_id);
    if (!damage || !damage->present)
        return fail("the X server has no DAMAGE extension");
    free(xcb_damage_query_version_reply(x, xcb_damage_query_version(x, 1, 1), nullptr));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    // Told of every top-level window the program creates and maps.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    const long long start = monotonicMicros();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("paint_watch: exec");
        _exit(127);
    }

    std::set<xcb_window_t> mapped;
    long long painted = -1;
    long long firstMapped = -1;
    long peakKiB = 0;
    while (painted < 0) {
        std::unique_ptr<xcb_generic_event_t, decltype(&free)> e(xcb_wait_for_event(x), &free);
        if (!e)
            break;
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto *c = reinterpret_cast<xcb_create_notify_event_t *>(e.get());
            // Watched from its creation, so no drawing can slip past.
            if (!c->override_redirect) {
                xcb_damage_create(x, xcb_generate_id(x), c->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(x);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            mapped.insert(reinterpret_cast<xcb_map_notify_event_t *>(e.get())->window);
            if (firstMapped < 0)
                firstMapped = monotonicMicros();
        } else if (type == damage->first_event + XCB_DAMAGE_NOTIFY) {
            auto *d = reinterpret_cast<xcb_damage_notify_event_t *>(e.get());
            if (mapped.count(d->drawable))
                painted = monotonicMicros();
        }
    }
    // The peak of the whole run, ended right after its first paint (or the
    // settling time after it), as the kernel accounts the finished child.
    if (settleMs > 0)
        usleep(useconds_t(settleMs) * 1000);
    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    peakKiB = usage.ru_maxrss;
    xcb_disconnect(x);
    if (painted < 0)
        return fail("the program ended without drawing a window");
    std::printf("painted_us=%lld peak_kib=%ld mapped_us=%lld\n", painted - start, peakKiB, firstMapped - start);
    return 0;
}
