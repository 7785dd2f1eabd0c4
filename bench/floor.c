/* The least a program can do to show the saver's frames: it writes frames recorded from the
 * saver, at the times they came, and nothing else. Run in the same pseudo-terminal harness as
 * the saver, it is the floor that the saver's figures are given as ratios to.
 *
 *   floor FRAMES
 *
 * FRAMES holds records of one byte of kind, then the delay in microseconds and the length,
 * each 32 bits little-endian, then the bytes:
 *   'S' written at start (the first screen), 'F' a frame of the saver, written that long after
 *   the one before and in a loop, 'K' written at a key (the screen the key brings back). The
 *   first frame's delay counts from the start or a key; going round again, it comes the mean
 *   of the other delays after the last frame.
 * After a key it waits a second and starts the saver's frames again; Ctrl-C ends it. */
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

struct record {
    char kind;
    uint32_t delay_us, length;
    const char *bytes;
};

static void write_all(const char *bytes, size_t length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, bytes, length);
        if (n <= 0) return;
        bytes += n;
        length -= (size_t)n;
    }
}

/* Waits up to us microseconds for a key; the key, or -1 when the time ran out. */
static int wait_key(int64_t us) {
    struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
    struct timespec wait = {(time_t)(us / 1000000), (long)(us % 1000000) * 1000};
    if (ppoll(&fd, 1, us < 0 ? NULL : &wait, NULL) <= 0) return -1;
    unsigned char key[64];
    ssize_t n = read(STDIN_FILENO, key, sizeof key);
    return n > 0 ? key[0] : 3;
}

static uint32_t le32(const unsigned char *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fputs("usage: floor FRAMES\n", stderr);
        return 2;
    }
    FILE *file = fopen(argv[1], "rb");
    if (file == NULL) {
        perror(argv[1]);
        return 1;
    }
    size_t size = 0, capacity = 1 << 16;
    unsigned char *data = malloc(capacity);
    for (size_t n; data != NULL && (n = fread(data + size, 1, capacity - size, file)) > 0;) {
        size += n;
        if (size == capacity) data = realloc(data, capacity *= 2);
    }
    fclose(file);
    if (data == NULL) return 1;
    size_t count = 0;
    struct record *records = calloc(size / 9 + 1, sizeof *records);
    for (size_t at = 0; records != NULL && at + 9 <= size; count++) {
        struct record *r = &records[count];
        r->kind = (char)data[at];
        r->delay_us = le32(data + at + 1);
        r->length = le32(data + at + 5);
        r->bytes = (const char *)data + at + 9;
        at += 9 + r->length;
        if (at > size) return 1;
    }

    size_t frames = 0, first = count;
    uint64_t others_us = 0;
    for (size_t i = 0; i < count; i++) {
        if (records[i].kind != 'F') continue;
        if (frames++ == 0) {
            first = i;
        } else {
            others_us += records[i].delay_us;
        }
    }
    if (frames == 0) {
        fputs("floor: no frames\n", stderr);
        return 1;
    }
    const int64_t again_us =
        frames > 1 ? (int64_t)(others_us / (frames - 1)) : (int64_t)records[first].delay_us;

    struct termios saved, raw;
    tcgetattr(STDIN_FILENO, &saved);
    raw = saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    for (size_t i = 0; i < count; i++)
        if (records[i].kind == 'S') write_all(records[i].bytes, records[i].length);
    int key = -1;
    for (;;) {
        int fresh = 1;  /* the first frame since the start or a key is still to come */
        for (size_t i = 0; key < 0; i = (i + 1) % count) {
            if (records[i].kind != 'F') continue;
            key = wait_key(i == first && !fresh ? again_us : (int64_t)records[i].delay_us);
            fresh = 0;
            if (key < 0) write_all(records[i].bytes, records[i].length);
        }
        if (key == 3) break;
        for (size_t i = 0; i < count; i++)
            if (records[i].kind == 'K') write_all(records[i].bytes, records[i].length);
        key = wait_key(1000000);
        if (key == 3) break;
        key = -1;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    free(records);
    free(data);
    return 0;
}
