/* c-play FILE: opens FILE with the media command service, tells its length, plays it to
 * the end, tells the mode and position, and closes it. Each failed command is printed
 * with its code and the service's text for it. Exit status 0 when every command
 * succeeded, 1 otherwise, 2 for bad usage.
 *
 * Build against an installed Cinelark, with CMake (see CMakeLists.txt) or pkg-config:
 *   cc play.c $(pkg-config --cflags --libs cinelark-mci) -o c-play
 */
#include <cinelark/mci.h>
#include <stdio.h>
#include <string.h>

/* Sends one command; prints its reply, or its error with the service's text. */
static int Send(const char* command) {
  char reply[256] = "";
  const int32_t code = mciSendStringA(command, reply, sizeof reply, 0);
  if (code != 0) {
    char text[128];
    mciGetErrorStringA(code, text, sizeof text);
    fprintf(stderr, "c-play: \"%s\" failed with %d: %s\n", command, (int)code, text);
    return 0;
  }
  printf("%-40s -> %s\n", command, reply);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: c-play FILE\n");
    return 2;
  }
  /* The file name goes between double quotes; a quote inside is written twice. */
  char open[4200] = "open \"";
  size_t used = strlen(open);
  for (const char* c = argv[1]; *c; ++c) {
    if (used + 64 > sizeof open) {
      fprintf(stderr, "c-play: file name too long\n");
      return 2;
    }
    open[used++] = *c;
    if (*c == '"') open[used++] = '"';
  }
  open[used] = '\0';
  strcat(open, "\" type mpegvideo alias clip");

  int ok = Send(open);
  if (ok) {
    ok &= Send("set clip time format milliseconds");
    ok &= Send("status clip length");
    ok &= Send("play clip wait"); /* returns when the play has reached the end */
    ok &= Send("status clip mode");
    ok &= Send("status clip position");
    ok &= Send("close clip");
  }
  /* An error on purpose, to show its text: the alias is closed now. */
  Send("status clip mode");
  return ok ? 0 : 1;
}
