/* The media command service: play media files by sending text commands.
 *
 * Overview
 * --------
 * Four calls with C linkage, exported by libcinelark-mci.so.1 and nothing else:
 * mciSendStringA runs one command such as
 *
 *     open "clip.mp4" type mpegvideo alias movie parent 41943047 style child
 *     play movie from 0 to 2000
 *     status movie position
 *     close movie
 *
 * mciGetErrorStringA turns an error code into a message for people, mciGetDeviceIDA
 * gives the ID of an open alias and mciSetNotifyFunction says where notifications go.
 *
 * Lifecycle: nothing to set up or tear down. The service starts at the first call.
 * Devices live from `open` to `close` (or `close all`); whatever is still open when the
 * process ends is left to the process's end, not closed by the library.
 *
 * Threading: calls may come from any thread. Commands to one device run one at a time,
 * in the order they get the device; commands to different devices never wait for each
 * other (the table of names is locked only to look a name up). While an `open` is in
 * progress, commands naming its alias wait for it; other aliases do not. A command that
 * waits (`play ... wait`) holds no lock while it waits: status, stop, pause, close or a
 * new play of the same device from other threads run meanwhile, and whatever ends or
 * pauses the play (stop, pause, seek, close, a new play, a playback error) ends the wait
 * too, the waiting call then returning 0. No command waits on the media pipeline
 * without a bound: when the pipeline does not answer (a read that stalls on a network
 * file system or a dying disk), open, seek, stop and a waiting play return within a
 * few seconds with 276 (MCIERR_DEVICE_NOT_READY), and the device's later transport
 * commands give 276 at once until it answers again; a pipeline that reports an error
 * gives 262 (MCIERR_HARDWARE) to the command that meets it. `close` frees the alias at
 * once; a pipeline that will not stop is torn down on a thread of its own. No GLib main
 * loop or other event loop is needed in the host: each command first takes in what the
 * media pipeline has reported since the last one. Playback started by a command goes on
 * after it returns.
 *
 * Commands: `verb device item...`, words separated by blanks or tabs, keywords and
 * device names in any case. A text with blanks is written in double quotes, two quotes
 * inside standing for one; a quoted text is always a value, never a keyword. Numbers are
 * decimal with an optional minus sign. `wait` and `notify` are accepted by every command.
 * `mcish --help`
 * lists every verb with its keywords.
 *
 * Device names: the alias given at open (unique in the process), "all" (only for
 * `close all` and `set all video on|off`) and "cdaudio" (`set cdaudio door open|closed`).
 *
 * Reply rules: a command that succeeds writes its reply as text ended by NUL in at most
 * `capacity` bytes (a command without a reply writes the empty text). A reply that does
 * not fit gives 268 (MCIERR_PARAM_OVERFLOW). A command that fails, 268 included, writes
 * the empty text, so a caller that reuses its reply area never reads an earlier reply as
 * the answer. Capacity 0 means no reply is wanted: nothing is ever written and a command
 * that succeeds still succeeds; `reply` may then be NULL.
 *
 * Notification: a command with `notify` that succeeds schedules one notification; a
 * command that fails schedules none. Each device has at most one pending notification,
 * and it ends with one result: MCI_NOTIFY_SUCCESSFUL (1) when its command completes (a
 * play: reaches its `to` or the end of the media; any other command: at once);
 * MCI_NOTIFY_ABORTED (4) when stop, seek, step, close or a new play that starts
 * elsewhere or changes the range ends the play before its end, or Escape or a click
 * stops a full-screen play; MCI_NOTIFY_SUPERSEDED (2) when another command with `notify`
 * leaves the play running (its own notification follows); MCI_NOTIFY_FAILURE (8) on a
 * playback error. `pause` leaves it pending and `resume` carries the play on.
 * Delivery is on a thread of the service, never inside the caller's mciSendStringA (the
 * function may send commands itself): to the function set with mciSetNotifyFunction;
 * when none is set and `callback` is not 0, `callback` is taken as an X11 window and
 * gets a ClientMessage of type atom "MM_MCINOTIFY", format 32, data.l[0] = result,
 * data.l[1] = device ID; with neither, nothing is delivered.
 *
 * Errors: 0 is success; any other result is an error code with the numbers of the
 * classic media command interface (base 256, for example 263 for a name that is not
 * open, 275 for a missing file). Every code has its message, see mciGetErrorStringA.
 * Ownership: the service never keeps a caller's pointer past the call.
 */
#ifndef CINELARK_MCI_H
#define CINELARK_MCI_H

#include <stdint.h>  // NOLINT(modernize-deprecated-headers): C programs include this header too

#ifdef __cplusplus
extern "C" {
#endif

/* Runs `command` (a NUL-ended text; NULL gives 267). `reply` and `capacity` receive the
 * reply under the reply rules above. `callback` goes with the command's notification
 * (see Notification). Returns 0 or an error code. */
__attribute__((visibility("default"))) int32_t mciSendStringA(const char* command, char* reply,
                                                              uint32_t capacity,
                                                              uintptr_t callback);

/* The device ID of the open alias `name` (any case): IDs start at 1 and are not reused
 * while the process lives. 0 for a name that is not open, or NULL. */
__attribute__((visibility("default"))) uint32_t mciGetDeviceIDA(const char* name);

/* Where notifications go from now on: `function(callback, result, device_id, user)` is
 * called on a thread of the service for each one; NULL turns it off (X messages are
 * sent again). When it returns, the function set before is not running and is not
 * called again, so its `user` may be freed (called from inside that function, it
 * returns at once). */
__attribute__((visibility("default"))) void mciSetNotifyFunction(
    void (*function)(uintptr_t callback, uint32_t result, uint32_t device_id, void* user),
    void* user);

/* Writes the message of error `code` into `text`, cut to fit `capacity - 1` bytes and
 * ended by NUL, and returns 1. For a code the service does not know it writes a generic
 * message and returns 0. With capacity 0 (or `text` NULL) it writes nothing and returns
 * the same result. Messages are at most 127 bytes. */
__attribute__((visibility("default"))) int32_t mciGetErrorStringA(int32_t code, char* text,
                                                                  uint32_t capacity);

#ifdef __cplusplus
}
#endif

#endif /* CINELARK_MCI_H */
