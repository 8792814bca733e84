/* The file system's floor for writing a batch of pages into an empty folder:
 * every page's bytes are in memory already (one packed file, read at once),
 * and each page is created whole, unnamed, through open(O_TMPFILE), write()
 * and linkat() to its name, so no half-written page ever has a name. No Qt,
 * no checks beyond the system calls: what it costs is what the kernel and the
 * disk ask for this work, and no way of writing pages safely costs less.
 *
 *   create_floor --pack SRC NAMES PACK   packs the files of SRC listed in
 *                                        NAMES (one a line) into PACK
 *   create_floor PACK DST                creates every packed page in DST
 *
 * A pack is, for each page: its name, a NUL, its size in decimal, a NUL, then
 * its bytes. Only the second form is timed.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int fail(const char *what, const char *path)
{
    fprintf(stderr, "create_floor: %s %s: %s\n", what, path, strerror(errno));
    return 1;
}

static int write_all(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        data += n;
        size -= (size_t)n;
    }
    return 0;
}

/* The whole file, in one allocation; NULL on failure. */
static char *read_whole(const char *path, size_t *size)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return NULL;
    char *bytes = malloc((size_t)st.st_size + 1);
    size_t done = 0;
    while (bytes && done < (size_t)st.st_size) {
        const ssize_t n = read(fd, bytes + done, (size_t)st.st_size - done);
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    close(fd);
    *size = done;
    return bytes;
}

static int pack(const char *source, const char *names, const char *packed)
{
    FILE *list = fopen(names, "r");
    FILE *out = fopen(packed, "w");
    if (!list)
        return fail("cannot open", names);
    if (!out)
        return fail("cannot create", packed);
    char name[4096], path[8192];
    while (fgets(name, sizeof name, list)) {
        name[strcspn(name, "\n")] = '\0';
        if (!name[0])
            continue;
        snprintf(path, sizeof path, "%s/%s", source, name);
        size_t size = 0;
        char *bytes = read_whole(path, &size);
        if (!bytes)
            return fail("cannot read", path);
        fprintf(out, "%s%c%zu%c", name, 0, size, 0);
        fwrite(bytes, 1, size, out);
        free(bytes);
    }
    fclose(list);
    return fclose(out) == 0 ? 0 : fail("cannot write", packed);
}

int main(int argc, char **argv)
{
    if (argc == 5 && strcmp(argv[1], "--pack") == 0)
        return pack(argv[2], argv[3], argv[4]);
    if (argc != 3) {
        fputs("Usage: create_floor --pack SRC NAMES PACK | create_floor PACK DST\n", stderr);
        return 2;
    }
    size_t size = 0;
    char *packed = read_whole(argv[1], &size);
    if (!packed)
        return fail("cannot read", argv[1]);
    const int folder = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return fail("cannot open", argv[2]);
    size_t pages = 0;
    char link[64];
    for (const char *at = packed, *end = packed + size; at < end; ++pages) {
        const char *name = at;
        at += strlen(at) + 1;
        const size_t length = strtoul(at, NULL, 10);
        at += strlen(at) + 1;
        const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return fail("cannot create in", argv[2]);
        if (write_all(fd, at, length) != 0)
            return fail("cannot write", name);
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        if (linkat(AT_FDCWD, link, folder, name, AT_SYMLINK_FOLLOW) != 0)
            return fail("cannot name", name);
        close(fd);
        at += length;
    }
    printf("%zu\n", pages);
    return 0;
}
