/* A simulated Pelorix Q9X3 flatbed for SANE's dll backend: the scanner's
 * identity, options and four button sensors, a page read from an image file
 * at the pace of a real carriage, injected device failures and one opener at
 * a time. Only the tests, the benchmarks and the no-scanner demo load it.
 *
 * Everything it knows comes from files and the environment, never from the
 * memory of one process: the frontend that opens it may be a worker process,
 * a button monitor or scanbd, each loading its own copy. See README.md. */
#define _GNU_SOURCE
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <ctype.h>
#include <fcntl.h>
#include <math.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <dlfcn.h>

/* Gives the sane_pelorix_* entry points default visibility, so the shared library exports them
   whatever default visibility it is built with. */
#define EXPORT __attribute__((visibility("default")))

/* The geometry ranges and the default scan area cover the whole bed, which is 6 mm wider than the
   paper. At 300 dpi the default row is lround(216 * 300 / 25.4) = 2551 pixels, and the columns
   past 210 mm show the lid. */
#define BED_WIDTH_MM 216.0
#define BED_HEIGHT_MM 297.0
/* The page lies in the bed's corner, as a user puts an A4 sheet. */
#define PAPER_WIDTH_MM 210.0
/* The sheet number's squares in the paper's top margin (mm). */
#define SHEET_BITS 8
/* The largest number SHEET_BITS = 8 squares can show (2^8 - 1). next_sheet wraps back to 1 after
   it. */
#define SHEET_MAX 255
/* The mark occupies a band from 4 to 12 mm down the paper. Square k spans 10 + 12k to 18 + 12k mm
   across, so the last square (bit 7) covers 94 to 102 mm. */
#define SHEET_TOP_MM 4.0
#define SHEET_LEFT_MM 10.0
#define SHEET_SQUARE_MM 8.0
#define SHEET_PITCH_MM 12.0
/* A 600 dpi flatbed moves an A4 page (7016 rows) past its sensor in ~20 s. */
#define DEFAULT_PACE 350.0

/* The USB address follows the port the scanner is plugged into. */
static char device_name[32] = "libusb:001:002";
/* Its name points at device_name, which locate rewrites. Each listing and each open therefore sees
   the port from the current settings. */
static const SANE_Device device = {device_name, "Pelorix", "Q9X3", "flatbed scanner"};
/* NULL-terminated, as sane_get_devices lists are. */
static const SANE_Device* device_list[] = {&device, NULL};

/* Option indices, in descriptor order. OPT_SCAN to OPT_EMAIL must stay consecutive and in
   button_names order, because init_options and control_option reach button i as OPT_SCAN + i. */
enum {
    OPT_COUNT,
    OPT_MODE_GROUP,
    OPT_MODE,
    OPT_RESOLUTION,
    OPT_GEOMETRY_GROUP,
    OPT_TL_X,
    OPT_TL_Y,
    OPT_BR_X,
    OPT_BR_Y,
    OPT_ENHANCEMENT_GROUP,
    OPT_BRIGHTNESS,
    OPT_SENSOR_GROUP,
    OPT_SCAN,
    OPT_COPY,
    OPT_OCR,
    OPT_EMAIL,
    NUM_OPTIONS
};

/* NULL-terminated. A mode that is set is matched here without regard to case and stored with this
   spelling. */
static SANE_String_Const mode_list[] = {SANE_VALUE_SCAN_MODE_COLOR, SANE_VALUE_SCAN_MODE_GRAY,
                                        SANE_VALUE_SCAN_MODE_LINEART, NULL};
/* A SANE word list: the first word is the count (8) and the values follow. nearest_resolution
   reads it the same way. */
static const SANE_Word resolution_list[] = {8, 50, 100, 150, 200, 300, 400, 600, 1200};
/* Fixed-point millimetres; a quantisation of 0 allows any value in between. */
static const SANE_Range x_range = {SANE_FIX(0.0), SANE_FIX(BED_WIDTH_MM), 0};
static const SANE_Range y_range = {SANE_FIX(0.0), SANE_FIX(BED_HEIGHT_MM), 0};
/* render_row turns this into a level offset of brightness * 128 / 100, so 50 adds 64 to each
   channel and -100 subtracts 128. */
static const SANE_Range brightness_range = {-100, 100, 1};

/* Derived from the mode string by current_mode each time it is needed. */
enum mode { MODE_COLOR, MODE_GRAY, MODE_LINEART };

/* The scan page: 8-bit grey or RGB rows covering the paper. */
struct page {
    /* Rows of width * channels bytes with no padding. This points either into map, just past the
       PNM header, or at owned. */
    const uint8_t* pixels;
    /* Set only for a mapped file; release_page unmaps it with map_size. */
    void* map;
    size_t map_size;
    /* The malloc'd plain page; NULL for a mapped page. */
    uint8_t* owned;
    /* channels is 1 for a PGM and 3 for a PPM or the plain page. */
    int width, height, channels;
};

/* Filled from pelorix.conf and then the PELORIX_* variables. It is reloaded at open and again at
   every sane_start, so a change takes effect on the next scan. */
struct settings {
    char page[4096];
    char buttons[4096];
    char log[4096];
    char counter[4096]; /* the number of the last sheet served */
    char gate[4096];    /* while this file exists, no row passes the carriage */
    /* Rows per second the carriage passes; 0 means rows are served without waiting. */
    double pace;
    double park; /* seconds the carriage takes home when the device is closed */
    /* SANE_STATUS_GOOD when no failure is injected. */
    SANE_Status status;
    int status_row; /* 0: sane_start fails; n: the read of row n fails */
    int port;       /* the USB device number */
    /* Set only by the value "end". */
    int hang;       /* the read after the page's last row never returns */
};

/* One per open handle, from calloc in sane_pelorix_open; it lives until sane_pelorix_close frees
   it. */
typedef struct {
    SANE_Option_Descriptor opt[NUM_OPTIONS];
    /* Always one of mode_list's strings. Its size of 16 bytes is also the option's size, which a
       frontend must provide when reading it. */
    char mode[16];
    /* resolution is in dpi. The four corners are SANE_FIX millimetres on the bed, and brightness
       runs from -100 to 100. */
    SANE_Word resolution, tl_x, tl_y, br_x, br_y, brightness;
    /* Kept open for the whole life of the handle; closing it releases the flock. */
    int lock_fd;
    char lock_path[4096];
    struct settings settings;

    /* The page in progress. */
    int scanning;
    /* Atomic because sane_pelorix_cancel may set it from another thread or a signal handler while
       sane_read runs. */
    atomic_int cancelled;
    SANE_Status failed; /* an injected failure that stays until cancel */
    /* Fixed at sane_start, so get_parameters reports the frame being read. */
    SANE_Parameters params;
    struct page page;
    /* Computed once per scan in sane_start, with -1 in both for a column over the lid. */
    int* col_from; /* the paper columns behind each output column */
    int* col_to;
    /* One rendered output row of bytes_per_line bytes. */
    uint8_t* row;
    int sheet; /* the number drawn on this page, 0 for none */
    /* row_index counts the rows rendered so far. row_offset is how much of the current row has
       been handed out; when it equals bytes_per_line, the next row must be rendered. */
    int row_index, row_offset;
    /* Monotonic time at sane_start; each row's due time under pace is measured from it. */
    struct timespec started;
} Scanner;

/* Parallel to status_values, index for index. The NULL ends the lookup loop in parse_status. */
static const char* const status_names[] = {"jammed",   "no-docs",     "cover-open",
                                           "io-error", "device-busy", NULL};
static const SANE_Status status_values[] = {SANE_STATUS_JAMMED, SANE_STATUS_NO_DOCS,
                                            SANE_STATUS_COVER_OPEN, SANE_STATUS_IO_ERROR,
                                            SANE_STATUS_DEVICE_BUSY};
/* Serves as the option names and as the words in the buttons control file. */
static const char* const button_names[] = {"scan", "copy", "ocr", "email"};

/* ---- settings ---------------------------------------------------------- */

static void log_event(const char* path, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

/* Each line starts with the process id, so a test can tell which process logged what. An empty
   path turns logging off. */
static void log_event(const char* path, const char* fmt, ...) {
    if (!path || !*path) return;
    char line[512];
    int n = snprintf(line, sizeof line, "%ld ", (long)getpid());
    va_list ap;
    va_start(ap, fmt);
    /* vsnprintf returns the length it would have written. The clamp below therefore keeps n inside
       the buffer, and the truncated text leaves room for the newline. */
    n += vsnprintf(line + n, sizeof line - (size_t)n - 1, fmt, ap);
    va_end(ap);
    /* For an oversized message n becomes 510, the newline overwrites the terminator at index 510,
       and 511 bytes are written. */
    if (n > (int)sizeof line - 2) n = (int)sizeof line - 2;
    line[n++] = '\n';
    /* One write per line with O_APPEND: lines of several processes never mix. */
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    /* Logging is best effort: a failed open or write loses the line and nothing else. */
    ssize_t ignored = write(fd, line, (size_t)n);
    (void)ignored;
    close(fd);
}

/* Accepts "name" or "name@row", for example "jammed@40". Empty text or "none" clears the failure.
   The return is 0 for an unknown name, and then the earlier status stays. */
static int parse_status(const char* text, SANE_Status* status, int* row) {
    char name[64];
    const char* at = strchr(text, '@');
    /* The name runs up to '@' with trailing spaces trimmed. atoi skips spaces after the '@', so
       "jammed @ 40" gives jammed at row 40. */
    size_t len = at ? (size_t)(at - text) : strlen(text);
    while (len && isspace((unsigned char)text[len - 1])) --len;
    if (len == 0 || strncmp(text, "none", len) == 0) {
        *status = SANE_STATUS_GOOD;
        return 1;
    }
    /* A name this long matches none of status_names. */
    if (len >= sizeof name) return 0;
    memcpy(name, text, len);
    name[len] = 0;
    for (int i = 0; status_names[i]; ++i)
        if (strcmp(name, status_names[i]) == 0) {
            *status = status_values[i];
            *row = at ? atoi(at + 1) : 0;
            /* A negative row becomes 0, which makes sane_start itself fail. */
            if (*row < 0) *row = 0;
            return 1;
        }
    return 0;
}

/* Unknown keys are ignored and string values are truncated to 4095 bytes. A non-positive or
   unparsable pace or park becomes 0. A port outside 1..127 becomes 2. */
static void set_value(struct settings* s, const char* key, const char* value) {
    if (strcmp(key, "page") == 0)
        snprintf(s->page, sizeof s->page, "%s", value);
    else if (strcmp(key, "buttons") == 0)
        snprintf(s->buttons, sizeof s->buttons, "%s", value);
    else if (strcmp(key, "log") == 0)
        snprintf(s->log, sizeof s->log, "%s", value);
    else if (strcmp(key, "counter") == 0)
        snprintf(s->counter, sizeof s->counter, "%s", value);
    else if (strcmp(key, "gate") == 0)
        snprintf(s->gate, sizeof s->gate, "%s", value);
    else if (strcmp(key, "pace") == 0)
        s->pace = atof(value) > 0 ? atof(value) : 0;
    else if (strcmp(key, "park") == 0)
        s->park = atof(value) > 0 ? atof(value) : 0;
    else if (strcmp(key, "port") == 0)
        s->port = atoi(value) > 0 && atoi(value) < 128 ? atoi(value) : 2;
    else if (strcmp(key, "status") == 0)
        parse_status(value, &s->status, &s->status_row);
    else if (strcmp(key, "hang") == 0)
        s->hang = strcmp(value, "end") == 0;
}

/* pelorix.conf in the first folder of SANE_CONFIG_DIR that has one. */
static int find_config(char* path, size_t size) {
    /* SANE_CONFIG_DIR is a colon-separated list and defaults to /etc/sane.d. */
    const char* dirs = getenv("SANE_CONFIG_DIR");
    char list[4096];
    snprintf(list, sizeof list, "%s", dirs && *dirs ? dirs : "/etc/sane.d");
    size_t n = strlen(list);
    /* A trailing colon appends the default folder, so "/tmp/t:" searches /tmp/t and then
       /etc/sane.d. */
    if (n && list[n - 1] == ':') snprintf(list + n, sizeof list - n, "/etc/sane.d");
    char* save = NULL;
    for (char* dir = strtok_r(list, ":", &save); dir; dir = strtok_r(NULL, ":", &save)) {
        snprintf(path, size, "%s/pelorix.conf", dir);
        /* The first readable pelorix.conf wins, and later folders are not looked at. */
        if (access(path, R_OK) == 0) return 1;
    }
    /* The path is empty on failure, which lock_device takes as the cue to lock the library file
       instead. */
    path[0] = 0;
    return 0;
}

/* Precedence runs defaults, then the configuration file, then the environment. Each later
   set_value overwrites the earlier one. */
static void load_settings(struct settings* s, char* config_path, size_t size) {
    memset(s, 0, sizeof *s);
    s->pace = DEFAULT_PACE;
    s->status = SANE_STATUS_GOOD;
    s->port = 2;
    if (find_config(config_path, size)) {
        /* "e" opens the file close-on-exec; a failed open leaves f NULL and the loop never runs. */
        FILE* f = fopen(config_path, "re");
        char line[4200];
        while (f && fgets(line, sizeof line, f)) {
            char* p = line;
            while (isspace((unsigned char)*p)) ++p;
            /* Blank lines and lines starting with '#' are skipped. */
            if (*p == '#' || !*p) continue;
            char* key = p;
            while (*p && !isspace((unsigned char)*p)) ++p;
            /* The key ends at the first white space and the value is the rest of the line,
               trimmed. A key on its own gets "". */
            if (*p) *p++ = 0;
            while (isspace((unsigned char)*p)) ++p;
            size_t len = strlen(p);
            while (len && isspace((unsigned char)p[len - 1])) p[--len] = 0;
            set_value(s, key, p);
        }
        if (f) fclose(f);
    }
    /* keys and vars are parallel, index for index. The NULL in keys ends the loop. */
    static const char* const keys[] = {"page",   "buttons", "log",     "pace", "park", "port",
                                       "status", "hang",    "counter", "gate", NULL};
    static const char* const vars[] = {
        "PELORIX_PAGE", "PELORIX_BUTTONS", "PELORIX_LOG",  "PELORIX_PACE",    "PELORIX_PARK",
        "PELORIX_PORT", "PELORIX_STATUS",  "PELORIX_HANG", "PELORIX_COUNTER", "PELORIX_GATE"};
    for (int i = 0; keys[i]; ++i) {
        const char* v = getenv(vars[i]);
        /* A variable that is set but empty still applies. For example, PELORIX_PAGE= clears a page
           named in the file, so the plain page is served. */
        if (v) set_value(s, keys[i], v);
    }
}

/* ---- sheets ------------------------------------------------------------ */

/* The next sheet's number: the counter file holds the last one served; it is
 * taken and advanced under its lock, so scans in several processes count on. */
static int next_sheet(const char* path) {
    /* An empty path means no counter, and 0 means no mark is drawn. */
    if (!*path) return 0;
    int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    /* The lock blocks until any other process has finished its own read-and-write, so no two scans
       get the same number. */
    flock(fd, LOCK_EX);
    char text[32];
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    /* A new or empty file reads as "", so atoi gives 0 and the first sheet is 1. */
    text[n > 0 ? n : 0] = 0;
    int sheet = atoi(text) + 1;
    /* After 255 the count wraps to 1; a garbled or negative content also restarts at 1. */
    if (sheet > SHEET_MAX || sheet < 1) sheet = 1;
    n = snprintf(text, sizeof text, "%d\n", sheet);
    /* Truncating before writing leaves no stale digits when the number gets shorter, for example
       "255\n" followed by "1\n". */
    if (ftruncate(fd, 0) == 0) {
        ssize_t ignored = pwrite(fd, text, (size_t)n, 0);
        (void)ignored;
    }
    close(fd);
    return sheet;
}

/* The sheet's number in its top margin: SHEET_BITS squares of SHEET_SQUARE_MM,
 * black for a set bit (the lowest first), white for a clear one. Returns 1
 * and the square's shade when paper point (x, y) in mm is in a square. */
static int sheet_mark(int sheet, double x_mm, double y_mm, int* shade) {
    /* Sheet 0 draws nothing. Outside the 4 to 12 mm band the paper shows as it is. */
    if (sheet <= 0 || y_mm < SHEET_TOP_MM || y_mm >= SHEET_TOP_MM + SHEET_SQUARE_MM) return 0;
    double from = x_mm - SHEET_LEFT_MM;
    if (from < 0) return 0;
    /* The square's index comes from whole pitches past the left edge. */
    int bit = (int)(from / SHEET_PITCH_MM);
    /* The last 4 mm of each 12 mm pitch is the gap between squares. For sheet 5 (binary 101), x =
       11 mm is bit 0 and black, and x = 23 mm is bit 1 and white. */
    if (bit >= SHEET_BITS || from - bit * SHEET_PITCH_MM >= SHEET_SQUARE_MM) return 0;
    *shade = sheet >> bit & 1 ? 0 : 255;
    return 1;
}

/* ---- buttons ----------------------------------------------------------- */

/* The control file lists the buttons that are down, one a line: "scan" is
 * held until its line goes, "scan press" is a press that the next read of
 * that sensor reports once and takes off the file. */
static SANE_Bool read_button(const char* path, const char* name) {
    /* No path or no file means every button is up. */
    if (!*path) return SANE_FALSE;
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return SANE_FALSE;
    /* Held across the read and the rewrite, so a press in the file goes to one reader only, even
       across processes. */
    flock(fd, LOCK_EX);
    char text[4096], rest[4096];
    /* Only the first 4095 bytes of the file are looked at. */
    ssize_t n = read(fd, text, sizeof text - 1);
    text[n > 0 ? n : 0] = 0;
    SANE_Bool down = SANE_FALSE;
    int consumed = 0;
    size_t kept = 0;
    char* save = NULL;
    for (char* line = strtok_r(text, "\n", &save); line; line = strtok_r(NULL, "\n", &save)) {
        char word[64] = "", kind[64] = "";
        int fields = sscanf(line, "%63s %63s", word, kind);
        int press = fields == 2 && strcmp(kind, "press") == 0;
        /* The first word must equal the button's name exactly. Either a held line or a press line
           makes it read as down. */
        if (fields >= 1 && strcmp(word, name) == 0) {
            down = SANE_TRUE;
            /* Only the first press line for this button is taken. With "scan press" twice in the
               file, this read is true and one line stays for the next read. */
            if (press && !consumed) {
                consumed = 1;
                continue;
            }
        }
        /* Every line not taken is kept for the rewrite. */
        kept += (size_t)snprintf(rest + kept, sizeof rest - kept, "%s\n", line);
        if (kept >= sizeof rest) kept = sizeof rest - 1;
    }
    /* The file is rewritten only when a press was taken, so reading a held button leaves the file
       as it was. */
    if (consumed && ftruncate(fd, 0) == 0) {
        ssize_t ignored = pwrite(fd, rest, kept, 0);
        (void)ignored;
    }
    close(fd);
    return down;
}

/* ---- the page ---------------------------------------------------------- */

static void release_page(struct page* p) {
    /* Handles a mapped page and an owned page alike. The struct is zeroed, so a second release
       does nothing. */
    if (p->map) munmap(p->map, p->map_size);
    free(p->owned);
    memset(p, 0, sizeof *p);
}

/* Skips white space and '#' comments up to the end of their line, then reads decimal digits.
   Accumulation stops once the value reaches 1000000. The result is -1 when there is no digit, and
   *at is left just past the digits. */
static int pnm_number(const uint8_t* data, size_t size, size_t* at) {
    for (;;) {
        while (*at < size && isspace(data[*at])) ++*at;
        if (*at < size && data[*at] == '#') {
            while (*at < size && data[*at] != '\n') ++*at;
            continue;
        }
        break;
    }
    long v = 0;
    int digits = 0;
    while (*at < size && isdigit(data[*at]) && v < 1000000) {
        v = v * 10 + (data[*at] - '0');
        ++*at;
        ++digits;
    }
    return digits ? (int)v : -1;
}

/* A binary PGM or PPM with 8-bit samples, mapped rather than read: a page at
 * 600 dpi is about 100 MB. */
static int map_page(const char* path, struct page* p) {
    /* Returns 1 with *p filled, or 0 with nothing kept. */
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st;
    /* Files under 16 bytes are refused before mapping. */
    if (fstat(fd, &st) != 0 || st.st_size < 16) {
        close(fd);
        return 0;
    }
    /* The mapping keeps the file's contents reachable, so the descriptor can be closed at once. */
    void* map = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return 0;
    const uint8_t* data = map;
    size_t size = (size_t)st.st_size, at = 2;
    /* P6 gives 3 channels and P5 gives 1. Any other magic gives 0 and is refused below. Parsing
       starts after the two magic bytes. */
    int channels = data[0] == 'P' && data[1] == '6' ? 3 : data[0] == 'P' && data[1] == '5' ? 1 : 0;
    int w = pnm_number(data, size, &at), h = pnm_number(data, size, &at),
        max = pnm_number(data, size, &at);
    ++at; /* the single white space after the header */
    /* Only a maxval of 255 (8-bit samples) is taken. */
    if (!channels || w <= 0 || h <= 0 || max != 255 ||
        (size - at) / (size_t)w / (size_t)channels < (size_t)h) {
        munmap(map, size);
        return 0;
    }
    /* render_row walks the rows top to bottom. */
    madvise(map, size, MADV_SEQUENTIAL);
    p->map = map;
    p->map_size = size;
    p->pixels = data + at;
    p->width = w;
    p->height = h;
    p->channels = channels;
    return 1;
}

/* The page of its own when none is set: lines of grey "words" on tinted paper
 * with a coloured picture, at 100 dpi. */
static int make_plain_page(struct page* p) {
    /* 827 x 1169 pixels is A4 at 100 dpi: 210 * 100 / 25.4 rounds to 827 and 297 * 100 / 25.4
       rounds to 1169. */
    const int w = 827, h = 1169;
    uint8_t* px = malloc((size_t)w * h * 3);
    if (!px) return 0;
    /* A fixed seed, so every scan of the plain page has the same noise. */
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        /* Text lines repeat every 24 rows from row 120, and rows 6 to 15 of each are the dark band
           of the words. */
        int line = (y - 120) / 24, in_line = (y - 120) % 24;
        for (int x = 0; x < w; ++x) {
            uint8_t* o = px + ((size_t)y * w + x) * 3;
            int r = 246, g = 243, b = 234;
            /* The picture occupies x 460 to 739 and y 160 to 399. Red rises and blue falls from
               left to right, and green rises from top to bottom. */
            if (x >= 460 && x < 740 && y >= 160 && y < 400) {
                r = 40 + (x - 460) * 200 / 280;
                g = 90 + (y - 160) * 120 / 240;
                b = 200 - (x - 460) * 150 / 280;
            } else if (y >= 120 && y < 1080 && in_line >= 6 && in_line < 16 && x >= 80 &&
                       x < (y < 420 ? 420 : 740)) {
                /* Words of varying length per line. */
                uint32_t k = (uint32_t)(line * 7919 + (x - 80) / 37) * 2654435761u;
                /* Each 37-pixel slot holds 30 dark pixels and a 7-pixel gap. A slot stays blank
                   when the top three bits of k are all zero. */
                if ((k >> 29) != 0 && (x - 80) % 37 < 30) r = g = b = 40;
            }
            seed = seed * 1103515245u + 12345u;
            /* Noise runs from -3 to +3 and is added alike to all three channels; the lines below
               clamp each to 0..255. */
            int noise = (int)((seed >> 16) % 7) - 3;
            o[0] = (uint8_t)(r + noise < 0 ? 0 : r + noise > 255 ? 255 : r + noise);
            o[1] = (uint8_t)(g + noise < 0 ? 0 : g + noise > 255 ? 255 : g + noise);
            o[2] = (uint8_t)(b + noise < 0 ? 0 : b + noise > 255 ? 255 : b + noise);
        }
    }
    p->owned = px;
    p->pixels = px;
    p->width = w;
    p->height = h;
    p->channels = 3;
    return 1;
}

/* Falls back to colour for any string that is not grey or lineart. */
static enum mode current_mode(const Scanner* s) {
    if (strcmp(s->mode, SANE_VALUE_SCAN_MODE_GRAY) == 0) return MODE_GRAY;
    if (strcmp(s->mode, SANE_VALUE_SCAN_MODE_LINEART) == 0) return MODE_LINEART;
    return MODE_COLOR;
}

/* The frame size comes from the scan area and the resolution, rounded and at least 1 x 1. The
   whole bed at 300 dpi gives 2551 x 3508. A colour row is then 7653 bytes and a lineart row (2551
   + 7) / 8 = 319 bytes. */
static void compute_parameters(const Scanner* s, SANE_Parameters* p) {
    double dpi = s->resolution;
    double w = SANE_UNFIX(s->br_x) - SANE_UNFIX(s->tl_x);
    double h = SANE_UNFIX(s->br_y) - SANE_UNFIX(s->tl_y);
    memset(p, 0, sizeof *p);
    /* A single frame, RGB interleaved or grey. */
    p->last_frame = SANE_TRUE;
    p->pixels_per_line = w > 0 ? (SANE_Int)lround(w * dpi / 25.4) : 0;
    p->lines = h > 0 ? (SANE_Int)lround(h * dpi / 25.4) : 0;
    if (p->pixels_per_line < 1) p->pixels_per_line = 1;
    if (p->lines < 1) p->lines = 1;
    switch (current_mode(s)) {
        case MODE_COLOR:
            p->format = SANE_FRAME_RGB;
            p->depth = 8;
            p->bytes_per_line = p->pixels_per_line * 3;
            break;
        case MODE_GRAY:
            p->format = SANE_FRAME_GRAY;
            p->depth = 8;
            p->bytes_per_line = p->pixels_per_line;
            break;
        case MODE_LINEART:
            p->format = SANE_FRAME_GRAY;
            p->depth = 1;
            p->bytes_per_line = (p->pixels_per_line + 7) / 8;
            break;
    }
}

/* The paper pixels [from, to) behind output pixel i: an average over them is
 * what the optics of a lower resolution see. */
static void paper_span(double origin_mm, int i, double dpi, double px_per_mm, int limit, int* from,
                       int* to) {
    /* a and b are the output pixel's edges, counted in paper pixels. Scanning at 300 dpi over a
       600 dpi page, pixel 10 spans paper pixels 20 and 21. */
    double a = (origin_mm + i * 25.4 / dpi) * px_per_mm;
    double b = (origin_mm + (i + 1) * 25.4 / dpi) * px_per_mm;
    /* Rounded, so that a page made at the scan's resolution maps one to one. */
    int f = (int)floor(a + 0.5), t = (int)floor(b + 0.5);
    /* At least one paper pixel, even when scanning finer than the page: at 1200 dpi over a 300 dpi
       page, each paper pixel backs about four output pixels. */
    if (t <= f) t = f + 1;
    /* A span wholly outside the paper shows the lid; a span only partly outside is clipped to the
       paper below. */
    if (f >= limit || t <= 0) {
        *from = *to = -1; /* the lid beyond the paper */
        return;
    }
    *from = f < 0 ? 0 : f;
    *to = t > limit ? limit : t;
}

/* Renders the output row row_index (counted from 0) into s->row. Each pixel is the mean of its
   paper span, with the sheet mark laid over it, then brightness, then the mode's format. */
static void render_row(Scanner* s) {
    const struct page* pg = &s->page;
    const SANE_Parameters* p = &s->params;
    const double dpi = s->resolution;
    /* The page image is taken as exactly the paper's width. The same scale is used down the page,
       so paper pixels are square. */
    const double px_per_mm = pg->width / PAPER_WIDTH_MM;
    int y0, y1;
    paper_span(SANE_UNFIX(s->tl_y), s->row_index, dpi, px_per_mm, pg->height, &y0, &y1);
    const enum mode mode = current_mode(s);
    const int offset = s->brightness * 128 / 100;
    /* Cleared because lineart bits are only ORed in below. */
    if (mode == MODE_LINEART) memset(s->row, 0, (size_t)p->bytes_per_line);
    for (int x = 0; x < p->pixels_per_line; ++x) {
        int rgb[3] = {236, 236, 233}; /* the lid's white */
        int x0 = s->col_from[x], x1 = s->col_to[x];
        /* The mean is taken only where both spans lie on the paper; elsewhere the lid's white
           stays. */
        if (y0 >= 0 && x0 >= 0) {
            unsigned sum[3] = {0, 0, 0}, count = 0;
            for (int y = y0; y < y1; ++y) {
                const uint8_t* src = pg->pixels + ((size_t)y * pg->width + x0) * pg->channels;
                for (int xx = x0; xx < x1; ++xx, src += pg->channels) {
                    sum[0] += src[0];
                    /* A grey page feeds its one sample into all three channels. */
                    sum[1] += src[pg->channels == 3 ? 1 : 0];
                    sum[2] += src[pg->channels == 3 ? 2 : 0];
                    ++count;
                }
            }
            /* A rounded mean. count is at least 1 because paper_span always gives to > from. */
            for (int c = 0; c < 3; ++c) rgb[c] = (int)((sum[c] + count / 2) / count);
        }
        int shade;
        /* Tested at the output pixel's centre in paper millimetres. The mark replaces the paper
           before brightness, so brightness shifts the mark too. */
        if (sheet_mark(s->sheet, SANE_UNFIX(s->tl_x) + (x + 0.5) * 25.4 / dpi,
                       SANE_UNFIX(s->tl_y) + (s->row_index + 0.5) * 25.4 / dpi, &shade))
            rgb[0] = rgb[1] = rgb[2] = shade;
        for (int c = 0; c < 3; ++c) {
            rgb[c] += offset;
            rgb[c] = rgb[c] < 0 ? 0 : rgb[c] > 255 ? 255 : rgb[c];
        }
        /* The BT.601 luma weights, in integer thousandths. */
        const int grey = (rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000;
        switch (mode) {
            case MODE_COLOR:
                s->row[x * 3] = (uint8_t)rgb[0];
                s->row[x * 3 + 1] = (uint8_t)rgb[1];
                s->row[x * 3 + 2] = (uint8_t)rgb[2];
                break;
            case MODE_GRAY:
                s->row[x] = (uint8_t)grey;
                break;
            case MODE_LINEART:
                /* A dark pixel sets its bit, with the leftmost pixel in the high bit: x = 10 sets
                   0x20 in byte 1. */
                if (grey < 128) s->row[x / 8] |= (uint8_t)(0x80 >> (x % 8));
                break;
        }
    }
}

/* Can be called whether or not a scan runs; all freed pointers are reset to NULL. The cancelled
   flag stays set until the next sane_start clears it. */
static void end_scan(Scanner* s) {
    s->scanning = 0;
    release_page(&s->page);
    free(s->col_from);
    free(s->col_to);
    free(s->row);
    s->col_from = s->col_to = NULL;
    s->row = NULL;
}

/* ---- options ----------------------------------------------------------- */

static void init_options(Scanner* s) {
    SANE_Option_Descriptor* o = s->opt;
    /* Every option gets these defaults first; the specific settings below override them. */
    for (int i = 0; i < NUM_OPTIONS; ++i) {
        o[i].size = sizeof(SANE_Word);
        o[i].cap = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    }
    /* The option count can be read but not set. */
    o[OPT_COUNT] = (SANE_Option_Descriptor){
        SANE_NAME_NUM_OPTIONS, SANE_TITLE_NUM_OPTIONS, SANE_DESC_NUM_OPTIONS,
        SANE_TYPE_INT,         SANE_UNIT_NONE,         sizeof(SANE_Word),
        SANE_CAP_SOFT_DETECT,  SANE_CONSTRAINT_NONE,   {NULL}};
    struct {
        int index;
        const char* title;
    } groups[] = {{OPT_MODE_GROUP, "Scan Mode"},
                  {OPT_GEOMETRY_GROUP, "Geometry"},
                  {OPT_ENHANCEMENT_GROUP, "Enhancement"},
                  {OPT_SENSOR_GROUP, "Sensors"}};
    /* Group entries have no value, with size 0 and no capabilities; control_option refuses them. */
    for (size_t i = 0; i < sizeof groups / sizeof groups[0]; ++i)
        o[groups[i].index] = (SANE_Option_Descriptor){
            "", groups[i].title,      "",    SANE_TYPE_GROUP, SANE_UNIT_NONE, 0,
            0,  SANE_CONSTRAINT_NONE, {NULL}};

    o[OPT_MODE].name = SANE_NAME_SCAN_MODE;
    o[OPT_MODE].title = SANE_TITLE_SCAN_MODE;
    o[OPT_MODE].desc = SANE_DESC_SCAN_MODE;
    o[OPT_MODE].type = SANE_TYPE_STRING;
    /* The option's size is the size of the mode buffer, so strcpy in a get writes at most what the
       frontend has provided. */
    o[OPT_MODE].size = sizeof s->mode;
    o[OPT_MODE].constraint_type = SANE_CONSTRAINT_STRING_LIST;
    o[OPT_MODE].constraint.string_list = mode_list;

    o[OPT_RESOLUTION].name = SANE_NAME_SCAN_RESOLUTION;
    o[OPT_RESOLUTION].title = SANE_TITLE_SCAN_RESOLUTION;
    o[OPT_RESOLUTION].desc = SANE_DESC_SCAN_RESOLUTION;
    o[OPT_RESOLUTION].type = SANE_TYPE_INT;
    o[OPT_RESOLUTION].unit = SANE_UNIT_DPI;
    o[OPT_RESOLUTION].constraint_type = SANE_CONSTRAINT_WORD_LIST;
    o[OPT_RESOLUTION].constraint.word_list = resolution_list;

    struct {
        int index;
        const char *name, *title, *desc;
        const SANE_Range* range;
    } geometry[] = {
        {OPT_TL_X, SANE_NAME_SCAN_TL_X, SANE_TITLE_SCAN_TL_X, SANE_DESC_SCAN_TL_X, &x_range},
        {OPT_TL_Y, SANE_NAME_SCAN_TL_Y, SANE_TITLE_SCAN_TL_Y, SANE_DESC_SCAN_TL_Y, &y_range},
        {OPT_BR_X, SANE_NAME_SCAN_BR_X, SANE_TITLE_SCAN_BR_X, SANE_DESC_SCAN_BR_X, &x_range},
        {OPT_BR_Y, SANE_NAME_SCAN_BR_Y, SANE_TITLE_SCAN_BR_Y, SANE_DESC_SCAN_BR_Y, &y_range},
    };
    for (size_t i = 0; i < 4; ++i) {
        SANE_Option_Descriptor* d = &o[geometry[i].index];
        d->name = geometry[i].name;
        d->title = geometry[i].title;
        d->desc = geometry[i].desc;
        d->type = SANE_TYPE_FIXED;
        d->unit = SANE_UNIT_MM;
        d->constraint_type = SANE_CONSTRAINT_RANGE;
        d->constraint.range = geometry[i].range;
    }

    o[OPT_BRIGHTNESS].name = SANE_NAME_BRIGHTNESS;
    o[OPT_BRIGHTNESS].title = SANE_TITLE_BRIGHTNESS;
    o[OPT_BRIGHTNESS].desc = SANE_DESC_BRIGHTNESS;
    o[OPT_BRIGHTNESS].type = SANE_TYPE_INT;
    o[OPT_BRIGHTNESS].constraint_type = SANE_CONSTRAINT_RANGE;
    o[OPT_BRIGHTNESS].constraint.range = &brightness_range;

    static const char* const titles[] = {"Scan button", "Copy button", "OCR button",
                                         "E-mail button"};
    /* Without SANE_CAP_SOFT_SELECT the buttons cannot be set; control_option only reads them. */
    for (int i = 0; i < 4; ++i) {
        SANE_Option_Descriptor* d = &o[OPT_SCAN + i];
        d->name = button_names[i];
        d->title = titles[i];
        d->desc = titles[i];
        d->type = SANE_TYPE_BOOL;
        /* How USB backends publish a front-panel button. */
        d->cap = SANE_CAP_SOFT_DETECT | SANE_CAP_HARD_SELECT | SANE_CAP_ADVANCED;
        d->constraint_type = SANE_CONSTRAINT_NONE;
    }

    /* Starts in colour at 300 dpi over the whole bed. */
    snprintf(s->mode, sizeof s->mode, "%s", SANE_VALUE_SCAN_MODE_COLOR);
    s->resolution = 300;
    s->tl_x = s->tl_y = 0;
    s->br_x = SANE_FIX(BED_WIDTH_MM);
    s->br_y = SANE_FIX(BED_HEIGHT_MM);
    s->brightness = 0;
}

/* Skips the count word at index 0. Because of the strict "<" a tie keeps the lower value, so 250
   gives 200. 1000 gives 1200, which is 200 away against 400 for 600. */
static SANE_Word nearest_resolution(SANE_Word want) {
    SANE_Word best = resolution_list[1];
    for (int i = 1; i <= resolution_list[0]; ++i)
        if (abs(resolution_list[i] - want) < abs(best - want)) best = resolution_list[i];
    return best;
}

/* ---- the SANE interface ------------------------------------------------ */

EXPORT SANE_Status sane_pelorix_init(SANE_Int* version, SANE_Auth_Callback authorize) {
    (void)authorize;
    /* The current SANE major version, minor 0, build 1. */
    if (version) *version = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, 0, 1);
    return SANE_STATUS_GOOD;
}

/* Nothing is held outside the handles, so there is nothing to release. */
EXPORT void sane_pelorix_exit(void) {}

/* The device's name where it is plugged in now. */
static void locate(struct settings* settings) {
    /* The settings are reloaded in full; callers use only the log path and the port. */
    char config[4096];
    load_settings(settings, config, sizeof config);
    /* The name takes the form libusb:001:NNN, so port 2 gives libusb:001:002, the same as the
       initial name. */
    snprintf(device_name, sizeof device_name, "libusb:001:%03d", settings->port);
}

/* Every listing reloads the settings, so a port changed between calls shows as a new device name. */
EXPORT SANE_Status sane_pelorix_get_devices(const SANE_Device*** list, SANE_Bool local_only) {
    (void)local_only;
    struct settings settings;
    locate(&settings);
    log_event(settings.log, "list");
    *list = device_list;
    return SANE_STATUS_GOOD;
}

/* The lock that makes the device single-opener across processes: on the
 * configuration file, else on this library, so each test with a folder of
 * its own has a scanner of its own. */
static int lock_device(Scanner* s) {
    /* Returns 1 when the lock is held, 0 when no file could be found or opened (IO_ERROR), and -1
       when another opener holds the lock (DEVICE_BUSY). */
    char path[4096];
    if (find_config(path, sizeof path)) {
        snprintf(s->lock_path, sizeof s->lock_path, "%s", path);
    } else {
        Dl_info info;
        /* dladdr on one of its own functions yields the path of the loaded library. */
        if (!dladdr((void*)sane_pelorix_init, &info) || !info.dli_fname) return 0;
        snprintf(s->lock_path, sizeof s->lock_path, "%s", info.dli_fname);
    }
    /* flock needs only a descriptor, so read-only access is enough. */
    s->lock_fd = open(s->lock_path, O_RDONLY | O_CLOEXEC);
    if (s->lock_fd < 0) return 0;
    /* Non-blocking, so a second opener is refused at once rather than made to wait. */
    if (flock(s->lock_fd, LOCK_EX | LOCK_NB) != 0) {
        close(s->lock_fd);
        s->lock_fd = -1;
        return -1;
    }
    return 1;
}

/* Settings are loaded before the name check, so device.name already carries the current port. A
   name from an earlier port no longer matches. */
EXPORT SANE_Status sane_pelorix_open(SANE_String_Const name, SANE_Handle* handle) {
    Scanner* s = calloc(1, sizeof *s);
    if (!s) return SANE_STATUS_NO_MEM;
    locate(&s->settings);
    /* An empty name means the one device. */
    if (name && *name && strcmp(name, device.name) != 0) {
        free(s);
        return SANE_STATUS_INVAL;
    }
    int locked = lock_device(s);
    if (locked <= 0) {
        /* Both kinds of lock failure are logged as "busy". */
        log_event(s->settings.log, "busy");
        free(s);
        return locked < 0 ? SANE_STATUS_DEVICE_BUSY : SANE_STATUS_IO_ERROR;
    }
    init_options(s);
    log_event(s->settings.log, "open");
    *handle = s;
    return SANE_STATUS_GOOD;
}

/* A scan still in progress is ended first. */
EXPORT void sane_pelorix_close(SANE_Handle handle) {
    Scanner* s = handle;
    if (!s) return;
    end_scan(s);
    /* The device stays taken until the carriage is home. */
    if (s->settings.park > 0) {
        /* The seconds are split into whole and nanosecond parts, so 1.25 gives {1, 250000000}. */
        struct timespec home = {(time_t)s->settings.park,
                                (long)((s->settings.park - (time_t)s->settings.park) * 1e9)};
        nanosleep(&home, NULL);
    }
    log_event(s->settings.log, "close");
    /* Only here is the flock released, after any park wait, so a new opener is refused until then. */
    if (s->lock_fd >= 0) close(s->lock_fd);
    free(s);
}

/* Returns NULL for an index out of range. */
EXPORT const SANE_Option_Descriptor* sane_pelorix_get_option_descriptor(SANE_Handle handle,
                                                                        SANE_Int option) {
    Scanner* s = handle;
    if (option < 0 || option >= NUM_OPTIONS) return NULL;
    return &s->opt[option];
}

/* Returns NULL for the count, the mode, the groups and the buttons. control_option excludes each
   of these before it dereferences the result. */
static SANE_Word* word_of(Scanner* s, SANE_Int option) {
    switch (option) {
        case OPT_RESOLUTION:
            return &s->resolution;
        case OPT_TL_X:
            return &s->tl_x;
        case OPT_TL_Y:
            return &s->tl_y;
        case OPT_BR_X:
            return &s->br_x;
        case OPT_BR_Y:
            return &s->br_y;
        case OPT_BRIGHTNESS:
            return &s->brightness;
        default:
            return NULL;
    }
}

EXPORT SANE_Status sane_pelorix_control_option(SANE_Handle handle, SANE_Int option,
                                               SANE_Action action, void* value, SANE_Int* info) {
    Scanner* s = handle;
    if (info) *info = 0;
    /* Groups carry no value. */
    if (option < 0 || option >= NUM_OPTIONS || s->opt[option].type == SANE_TYPE_GROUP)
        return SANE_STATUS_INVAL;
    if (action == SANE_ACTION_GET_VALUE) {
        if (!value) return SANE_STATUS_INVAL;
        if (option == OPT_COUNT) {
            *(SANE_Word*)value = NUM_OPTIONS;
        } else if (option == OPT_MODE) {
            /* The mode buffer is 16 bytes, the option's size. */
            strcpy(value, s->mode);
        } else if (option >= OPT_SCAN) {
            const char* name = button_names[option - OPT_SCAN];
            SANE_Bool down = read_button(s->settings.buttons, name);
            log_event(s->settings.log, "sensor %s %d", name, down);
            *(SANE_Word*)value = down;
        } else {
            *(SANE_Word*)value = *word_of(s, option);
        }
        return SANE_STATUS_GOOD;
    }
    /* The count and the buttons lack SANE_CAP_SOFT_SELECT, so setting them is refused here. */
    if (action != SANE_ACTION_SET_VALUE || !SANE_OPTION_IS_SETTABLE(s->opt[option].cap))
        return SANE_STATUS_INVAL;
    if (!value) return SANE_STATUS_INVAL;
    /* Refused during a scan, since the frame was fixed at sane_start. */
    if (s->scanning) return SANE_STATUS_DEVICE_BUSY;
    if (option == OPT_MODE) {
        for (int i = 0; mode_list[i]; ++i)
            if (strcasecmp(value, mode_list[i]) == 0) {
                snprintf(s->mode, sizeof s->mode, "%s", mode_list[i]);
                if (info) *info = SANE_INFO_RELOAD_PARAMS;
                return SANE_STATUS_GOOD;
            }
        return SANE_STATUS_INVAL;
    }
    SANE_Word want = *(SANE_Word*)value, got = want;
    const SANE_Option_Descriptor* d = &s->opt[option];
    /* The resolution snaps to the list, and the other words are clamped to their range. Setting
       tl_x to 250 mm stores 216 mm, reports SANE_INFO_INEXACT and writes 216 back to the caller. A
       top-left beyond the bottom-right is not checked here; sane_start refuses it. */
    if (option == OPT_RESOLUTION) {
        got = nearest_resolution(want);
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range* r = d->constraint.range;
        got = want < r->min ? r->min : want > r->max ? r->max : want;
    }
    *word_of(s, option) = got;
    if (info) {
        *info = option == OPT_BRIGHTNESS ? 0 : SANE_INFO_RELOAD_PARAMS;
        if (got != want) {
            *info |= SANE_INFO_INEXACT;
            *(SANE_Word*)value = got;
        }
    }
    return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_pelorix_get_parameters(SANE_Handle handle, SANE_Parameters* params) {
    Scanner* s = handle;
    if (!params) return SANE_STATUS_INVAL;
    /* Outside a scan this is the frame the current options would give. */
    if (s->scanning)
        *params = s->params;
    else
        compute_parameters(s, params);
    return SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_pelorix_start(SANE_Handle handle) {
    Scanner* s = handle;
    /* A scan that was cancelled or failed, but whose reader never ended it, is ended here so a new
       one can start. A scan still live stays, and the call is busy. */
    if (s->scanning && (atomic_load(&s->cancelled) || s->failed != SANE_STATUS_GOOD)) end_scan(s);
    if (s->scanning) return SANE_STATUS_DEVICE_BUSY;
    atomic_store(&s->cancelled, 0);
    s->failed = SANE_STATUS_GOOD;
    char config[4096];
    /* Reloaded so that a change to the file or the environment between scans takes effect. */
    load_settings(&s->settings, config, sizeof config);
    /* A failure with row 0 fails the start itself, before any page is loaded or sheet number
       taken. */
    if (s->settings.status != SANE_STATUS_GOOD && s->settings.status_row == 0) {
        log_event(s->settings.log, "status %s", sane_strstatus(s->settings.status));
        return s->settings.status;
    }
    if (SANE_UNFIX(s->br_x) <= SANE_UNFIX(s->tl_x) || SANE_UNFIX(s->br_y) <= SANE_UNFIX(s->tl_y))
        return SANE_STATUS_INVAL;
    compute_parameters(s, &s->params);
    /* A page file that is missing or not a valid 8-bit PGM or PPM quietly falls back to the plain
       page. NO_MEM comes only when that fails too. */
    if (!(*s->settings.page && map_page(s->settings.page, &s->page)) && !make_plain_page(&s->page))
        return SANE_STATUS_NO_MEM;
    const SANE_Parameters* p = &s->params;
    s->col_from = malloc(sizeof(int) * (size_t)p->pixels_per_line);
    s->col_to = malloc(sizeof(int) * (size_t)p->pixels_per_line);
    s->row = malloc((size_t)p->bytes_per_line);
    if (!s->col_from || !s->col_to || !s->row) {
        end_scan(s);
        return SANE_STATUS_NO_MEM;
    }
    /* The column spans are worked out once here; render_row only looks them up. */
    const double px_per_mm = s->page.width / PAPER_WIDTH_MM;
    for (int x = 0; x < p->pixels_per_line; ++x)
        paper_span(SANE_UNFIX(s->tl_x), x, s->resolution, px_per_mm, s->page.width, &s->col_from[x],
                   &s->col_to[x]);
    s->row_index = 0;
    /* A full offset with no row rendered makes the first read render row 0. */
    s->row_offset = p->bytes_per_line; /* no row rendered yet */
    s->scanning = 1;
    clock_gettime(CLOCK_MONOTONIC, &s->started);
    log_event(s->settings.log, "start %s %d %dx%d", s->mode, s->resolution, p->pixels_per_line,
              p->lines);
    /* Taken only once the scan is set up, so a failed start uses no number. */
    s->sheet = next_sheet(s->settings.counter);
    if (s->sheet) log_event(s->settings.log, "sheet %d", s->sheet);
    return SANE_STATUS_GOOD;
}

/* A negative nanosecond difference is absorbed by the sum, since both terms are signed. */
static double seconds_since(const struct timespec* t) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - t->tv_sec) + (now.tv_nsec - t->tv_nsec) / 1e9;
}

/* Waits until the carriage has passed row n; false when cancelled meanwhile. */
static int wait_for_row(Scanner* s, int n) {
    /* Held at the gate until it is opened (its file removed) or cancelled. */
    while (s->settings.gate[0] && access(s->settings.gate, F_OK) == 0) {
        /* Cancellation is checked every 5 ms while the gate holds. */
        if (atomic_load(&s->cancelled)) return 0;
        struct timespec nap = {0, 5000000};
        nanosleep(&nap, NULL);
    }
    /* With no pace the carriage is never waited for, only checked for a cancel. */
    if (s->settings.pace <= 0) return !atomic_load(&s->cancelled);
    /* Row n is due n / pace seconds after sane_start. At 350 rows per second, row 7016 is due
       after about 20 s. */
    const double due = n / s->settings.pace;
    for (;;) {
        if (atomic_load(&s->cancelled)) return 0;
        double left = due - seconds_since(&s->started);
        if (left <= 0) return 1;
        if (left > 0.02) left = 0.02; /* stay prompt to a cancel */
        struct timespec nap = {0, (long)(left * 1e9)};
        nanosleep(&nap, NULL);
    }
}

EXPORT SANE_Status sane_pelorix_read(SANE_Handle handle, SANE_Byte* data, SANE_Int max_length,
                                     SANE_Int* length) {
    Scanner* s = handle;
    *length = 0;
    /* The cancel is acted on here, in the reader's own thread, where the buffers can be freed. */
    if (atomic_load(&s->cancelled)) {
        end_scan(s);
        return SANE_STATUS_CANCELLED;
    }
    /* A failure stays reported until a cancel or the next sane_start ends the scan. */
    if (s->failed != SANE_STATUS_GOOD) return s->failed;
    if (!s->scanning) return SANE_STATUS_EOF;
    const SANE_Parameters* p = &s->params;
    while (*length < max_length) {
        if (s->row_offset == p->bytes_per_line) {
            /* All rows are done. What is in the buffer goes out now, and the next call finds
               nothing left and returns EOF. */
            if (s->row_index == p->lines) break;
            /* With "jammed@100", rows 0 to 99 are delivered and then JAMMED is returned. */
            if (s->settings.status != SANE_STATUS_GOOD && s->row_index == s->settings.status_row) {
                log_event(s->settings.log, "status %s at %d", sane_strstatus(s->settings.status),
                          s->row_index);
                s->failed = s->settings.status;
                if (*length > 0) return SANE_STATUS_GOOD; /* the rows before it first */
                return s->failed;
            }
            /* Hand out what has arrived rather than wait with a part-filled buffer. */
            if (*length > 0 && s->settings.pace > 0 &&
                seconds_since(&s->started) * s->settings.pace < s->row_index + 1)
                break;
            /* The row about to be rendered, row_index counted from 0, is due once row_index + 1
               rows have passed. */
            if (!wait_for_row(s, s->row_index + 1)) {
                end_scan(s);
                *length = 0;
                return SANE_STATUS_CANCELLED;
            }
            /* Rendered before the increment, because render_row reads row_index as the row it
               draws. */
            render_row(s);
            s->row_offset = 0;
            ++s->row_index;
        }
        /* A buffer smaller than a row takes it in parts; row_offset remembers where the next call
           picks up. */
        int n = p->bytes_per_line - s->row_offset;
        if (n > max_length - *length) n = max_length - *length;
        memcpy(data + *length, s->row + s->row_offset, (size_t)n);
        s->row_offset += n;
        *length += n;
    }
    /* An empty buffer here means no rows are left, so the page is over. */
    if (*length == 0) {
        if (s->settings.hang) {
            /* A driver wedged after the page, as one whose reader thread
             * died holding a lock: nothing ends it but the process's end. */
            log_event(s->settings.log, "hang");
            for (;;) pause();
        }
        log_event(s->settings.log, "end");
        /* The scan is ended here, so any further read returns EOF through the !scanning check. */
        end_scan(s);
        return SANE_STATUS_EOF;
    }
    return SANE_STATUS_GOOD;
}

/* The flag stays set until the next sane_start clears it; sane_read or sane_start ends the scan. */
EXPORT void sane_pelorix_cancel(SANE_Handle handle) {
    Scanner* s = handle;
    /* Only a flag: this may come from another thread or a signal handler
     * while sane_read runs. The reader ends the scan. */
    atomic_store(&s->cancelled, 1);
}

EXPORT SANE_Status sane_pelorix_set_io_mode(SANE_Handle handle, SANE_Bool non_blocking) {
    (void)handle;
    /* Only blocking reads are offered; sane_read may sleep while it waits for the carriage. */
    return non_blocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

EXPORT SANE_Status sane_pelorix_get_select_fd(SANE_Handle handle, SANE_Int* fd) {
    (void)handle;
    (void)fd;
    /* There is no descriptor to select on, in keeping with the blocking-only I/O above. */
    return SANE_STATUS_UNSUPPORTED;
}
