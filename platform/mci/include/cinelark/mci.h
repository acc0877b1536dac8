/* The media command service: play media files by sending text commands.
 *
 * Overview
 * --------
 * Two calls with C linkage, exported by libcinelark-mci.so.1 and nothing else:
 * mciSendStringA runs one command such as
 *
 *     open "clip.mp4" type mpegvideo alias movie parent 41943047 style child
 *     play movie from 0 to 2000
 *     status movie position
 *     close movie
 *
 * and mciGetErrorStringA turns an error code into a message for people.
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
 * decimal with an optional minus sign. `wait` and `notify` are accepted by every command
 * (no notification is ever delivered: the callback argument is ignored). `mcish --help`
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
 * reply under the reply rules above. `callback` is accepted and ignored. Returns 0 or an
 * error code. */
__attribute__((visibility("default"))) int32_t mciSendStringA(const char* command, char* reply,
                                                              uint32_t capacity,
                                                              uintptr_t callback);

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
