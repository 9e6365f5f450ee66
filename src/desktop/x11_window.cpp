/*
 * Tells the X server and window manager about Qt windows directly through XCB, using the
 * connection Qt's X11 native interface provides. Each public function first fetches that
 * connection and returns early (nothing, false or no action) when there is none. ServerPixel finds
 * the root visual of the first screen the setup lists and packs a colour into its masks.
 * FillFromServer uses that pixel as the window's background. KeepOffTaskbar either edits the
 * _NET_WM_STATE property or sends the window manager a request, depending on whether the window is
 * shown yet.
 */
#include "desktop/x11_window.h"

#include <QGuiApplication>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace mirvane {

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 == nullptr ? nullptr : x11->connection();
}

// Interns the atom with only_if_exists 0, so the server creates it when missing; this waits for
// the reply. It yields XCB_ATOM_NONE when no reply comes back, and freeing a null reply does
// nothing.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  xcb_atom_t atom = XCB_ATOM_NONE;
  if (reply != nullptr) atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

std::optional<std::uint32_t> ServerPixel(const QColor& colour) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return std::nullopt;
  // Only the first screen in the setup is searched, and its visual is located through its allowed
  // depths.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem; xcb_depth_next(&depth)) {
    for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
      const xcb_visualtype_t& v = *visual.data;
      if (v.visual_id != screen->root_visual) continue;
      // The search stops at the root visual, so a screen that is not true colour gives nothing
      // even if it has other visuals.
      if (v._class != XCB_VISUAL_CLASS_TRUE_COLOR) return std::nullopt;
      // Rounds an 8-bit component to the width of a contiguous mask and shifts it into place. For
      // a 0xF800 mask the shift is 11 and top is 31; a value of 128 gives (128*31+127)/255 = 16,
      // which becomes 16<<11.
      auto scaled = [](int value, std::uint32_t mask) {
        if (mask == 0) return std::uint32_t{0};
        const int shift = std::countr_zero(mask);
        const std::uint32_t top = mask >> shift;
        return ((static_cast<std::uint32_t>(value) * top + 127) / 255) << shift;
      };
      return scaled(colour.red(), v.red_mask) | scaled(colour.green(), v.green_mask) |
             scaled(colour.blue(), v.blue_mask);
    }
  }
  // Reached when the root visual is not listed under any allowed depth.
  return std::nullopt;
}

bool FillFromServer(QWidget& window, const QColor& colour) {
  const std::optional<std::uint32_t> pixel = ServerPixel(colour);
  if (!pixel) return false;
  xcb_connection_t* connection = Connection();
  const auto id = static_cast<xcb_window_t>(window.winId());
  // The value list for XCB_CW_BACK_PIXEL is one 32-bit pixel.
  xcb_change_window_attributes(connection, id, XCB_CW_BACK_PIXEL, &*pixel);
  // A width and height of 0 reach the window's edges, and exposures 0 means no Expose events
  // follow the clear.
  xcb_clear_area(connection, 0, id, 0, 0, 0, 0);  // the whole window, now
  xcb_flush(connection);
  return true;
}

void KeepOffTaskbar(QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  const xcb_atom_t skip[] = {Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                             Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
  if (!window.isVisible()) {
    // Append mode keeps any states already set and adds the two atoms as 32-bit items.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, skip);
  } else {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = state;
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = skip[0];
    message.data.data32[2] = skip[1];
    message.data.data32[3] = 1;  // from an application
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // The request goes to the root window with the substructure masks, which is where the window
    // manager receives _NET_WM_STATE requests.
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  }
  // Sends the buffered requests now rather than when Qt next flushes.
  xcb_flush(connection);
}

}  // namespace mirvane
