/* The least a tracker can do: every 5 s, the active window, its title and
 * the idle time, read over one X connection and printed nowhere. The
 * footprint run measures it beside the application as the limit to approach. */
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

int main(void)
{
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_ewmh_connection_t ewmh;
    if (!xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), NULL))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    volatile uint32_t seen = 0; /* keeps the reads from being optimised away */
    for (;;) {
        xcb_window_t active = XCB_NONE;
        xcb_ewmh_get_active_window_reply(&ewmh, xcb_ewmh_get_active_window(&ewmh, 0), &active, NULL);
        if (active != XCB_NONE) {
            xcb_ewmh_get_utf8_strings_reply_t title;
            if (xcb_ewmh_get_wm_name_reply(&ewmh, xcb_ewmh_get_wm_name(&ewmh, active), &title, NULL)) {
                seen += title.strings_len;
                xcb_ewmh_get_utf8_strings_reply_wipe(&title);
            }
        }
        xcb_screensaver_query_info_reply_t* idle =
            xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, root), NULL);
        if (idle) {
            seen += idle->ms_since_user_input / 1000;
            free(idle);
        }
        sleep(5);
    }
}
