/* A keyboard for tests on KWin's Wayland session: presses key chords through KWin's fake-input
 * protocol, which KWin offers to any client when it runs with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
 *
 *   kde-fake-keyboard [CHORD...]
 *
 * A chord is keys joined by '+', pressed in order and released in reverse: "alt+space",
 * "ctrl+alt+o", "shift+equal", "Return". With chords on the command line it presses them and
 * exits. Without, it reads one line of chords at a time from stdin and answers each line with
 * "ok" (or "error: ...") on stdout once KWin has taken every key, so a caller can keep one
 * keyboard for a whole test: a device that comes and goes with each chord is not what a user has.
 */
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input *fake_input;

static void on_global(void *data, struct wl_registry *registry, uint32_t name,
                      const char *interface, uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void on_global_remove(void *data, struct wl_registry *registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

struct key_name {
  const char *name;
  int code;
};

static const struct key_name named_keys[] = {
    {"ctrl", KEY_LEFTCTRL},   {"alt", KEY_LEFTALT},       {"shift", KEY_LEFTSHIFT},
    {"meta", KEY_LEFTMETA},   {"space", KEY_SPACE},       {"Return", KEY_ENTER},
    {"Escape", KEY_ESC},      {"Tab", KEY_TAB},           {"BackSpace", KEY_BACKSPACE},
    {"Delete", KEY_DELETE},   {"Up", KEY_UP},             {"Down", KEY_DOWN},
    {"Left", KEY_LEFT},       {"Right", KEY_RIGHT},       {"equal", KEY_EQUAL},
    {"minus", KEY_MINUS},     {"comma", KEY_COMMA},       {"period", KEY_DOT},
    {"slash", KEY_SLASH},     {"F1", KEY_F1},             {"F2", KEY_F2},
};

/* Evdev codes of a US keyboard, in the order of its rows. */
static const char letter_rows[][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
static const int letter_row_start[] = {KEY_Q, KEY_A, KEY_Z};

static int key_code(const char *name) {
  for (size_t i = 0; i < sizeof named_keys / sizeof named_keys[0]; ++i)
    if (strcmp(name, named_keys[i].name) == 0) return named_keys[i].code;
  if (strlen(name) != 1) return -1;
  char c = name[0];
  if (c == '0') return KEY_0;
  if (c >= '1' && c <= '9') return KEY_1 + (c - '1');
  for (int row = 0; row < 3; ++row) {
    const char *at = strchr(letter_rows[row], c);
    if (at && c) return letter_row_start[row] + (int)(at - letter_rows[row]);
  }
  return -1;
}

static void pause_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

/* Presses one chord; on an unknown key names it in `error` and presses nothing. */
static int press_chord(struct wl_display *display, const char *chord, char *error, size_t size) {
  int codes[8];
  int count = 0;
  char *copy = strdup(chord);
  char *rest = copy;
  for (char *key = strtok_r(copy, "+", &rest); key; key = strtok_r(NULL, "+", &rest)) {
    int code = key_code(key);
    if (code < 0 || count == 8) {
      snprintf(error, size, "cannot press \"%s\" in \"%s\"", key, chord);
      free(copy);
      return -1;
    }
    codes[count++] = code;
  }
  free(copy);
  /* Each key waits for KWin to take the one before: a modifier sent in the same batch as its key
   * can arrive after it. */
  for (int i = 0; i < count; ++i) {
    org_kde_kwin_fake_input_keyboard_key(fake_input, codes[i], WL_KEYBOARD_KEY_STATE_PRESSED);
    wl_display_roundtrip(display);
    pause_ms(15);
  }
  for (int i = count - 1; i >= 0; --i) {
    org_kde_kwin_fake_input_keyboard_key(fake_input, codes[i], WL_KEYBOARD_KEY_STATE_RELEASED);
    wl_display_roundtrip(display);
    pause_ms(15);
  }
  return 0;
}

/* Presses every chord of a line (separated by spaces). */
static int press_line(struct wl_display *display, char *line, char *error, size_t size) {
  char *rest = line;
  for (char *chord = strtok_r(line, " \t\r\n", &rest); chord;
       chord = strtok_r(NULL, " \t\r\n", &rest)) {
    if (press_chord(display, chord, error, size) != 0) return -1;
  }
  return 0;
}

int main(int argc, char **argv) {
  struct wl_display *display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "kde-fake-keyboard: cannot connect to the Wayland display\n");
    return 1;
  }
  struct wl_registry *registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!fake_input) {
    fprintf(stderr,
            "kde-fake-keyboard: the compositor offers no org_kde_kwin_fake_input version 4 "
            "(KWin only does with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1)\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "Orvik tests", "Typing for end-to-end tests");
  wl_display_roundtrip(display);

  char error[200] = "";
  int status = 0;
  if (argc > 1) {
    for (int i = 1; i < argc && status == 0; ++i)
      status = press_chord(display, argv[i], error, sizeof error);
    if (status != 0) fprintf(stderr, "kde-fake-keyboard: %s\n", error);
  } else {
    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
      if (press_line(display, line, error, sizeof error) == 0)
        printf("ok\n");
      else
        printf("error: %s\n", error);
      fflush(stdout);
    }
  }
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return status == 0 ? 0 : 2;
}
