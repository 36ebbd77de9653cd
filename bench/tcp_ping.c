/* The bench's floor in plain C: a one-byte loopback round trip, and a reader of 50-byte reads. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* Reads the monotonic clock, which setting the system time does not move, so the difference of two
   calls is a duration. */
static long long now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

/* Returns a socket listening on loopback and leaves in address what it is bound to; a failed bind
   or listen ends the program. With port 0 the kernel picks a free port, and getsockname puts it
   into address, where ping finds it to connect. */
static int listen_on(unsigned port, struct sockaddr_in* address)
{
    int on = 1;
    socklen_t length = sizeof *address;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    memset(address, 0, sizeof *address);
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address->sin_port = htons((unsigned short)port);
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, (struct sockaddr*)address, sizeof *address) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, (struct sockaddr*)address, &length) != 0) {
        perror("tcp_ping: listen");
        exit(1);
    }
    return fd;
}

static int compare(const void* a, const void* b)
{
    long long x = *(const long long*)a, y = *(const long long*)b;
    /* Gives -1, 0 or 1; returning x - y would cut a 64-bit difference down to int and could flip
       its sign. */
    return (x > y) - (x < y);
}

/* Prints the median, first and third quartile of count round trips in nanoseconds. */
static int ping(int count)
{
    struct sockaddr_in address;
    /* Listening starts before the fork, so the connect below can succeed before the child has
       reached accept. */
    int listener = listen_on(0, &address);
    pid_t echo = fork();
    if (echo == 0) {
        int fd = accept(listener, NULL, NULL), on = 1;
        char byte;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        while (read(fd, &byte, 1) == 1 && write(fd, &byte, 1) == 1)
            ;
        _exit(0);
    }
    int fd = socket(AF_INET, SOCK_STREAM, 0), on = 1;
    if (connect(fd, (struct sockaddr*)&address, sizeof address) != 0) {
        perror("tcp_ping: connect");
        return 1;
    }
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    long long* samples = calloc((size_t)count, sizeof *samples);
    for (int i = 0; i < count; ++i) {
        char byte = 'p';
        long long start = now_ns();
        if (write(fd, &byte, 1) != 1 || read(fd, &byte, 1) != 1) {
            perror("tcp_ping: round trip");
            return 1;
        }
        samples[i] = now_ns() - start;
    }
    /* Ends the child's read with 0, so its loop stops and waitpid returns. This socket was made
       after the fork, so the child holds no copy that would keep it open. */
    close(fd);
    waitpid(echo, NULL, 0);
    qsort(samples, (size_t)count, sizeof *samples, compare);
    /* With 1000 sorted samples these are indexes 500, 250 and 750; with one sample all three are
       index 0. */
    printf("%lld %lld %lld\n", samples[count / 2], samples[count / 4], samples[count * 3 / 4]);
    free(samples);
    return 0;
}

/* Listens on port, takes one connection and reads it 50 bytes at a time until it ends. */
static int sink(unsigned port)
{
    struct sockaddr_in address;
    int listener = listen_on(port, &address);
    int fd = accept(listener, NULL, NULL);
    char buffer[50];
    while (read(fd, buffer, sizeof buffer) > 0)
        ;
    return 0;
}

int main(int argc, char** argv)
{
    /* A count that is zero, negative or not a number becomes 1, so there is a sample to print. */
    if (argc == 3 && strcmp(argv[1], "ping") == 0)
        return ping(atoi(argv[2]) > 0 ? atoi(argv[2]) : 1);
    if (argc == 3 && strcmp(argv[1], "sink") == 0)
        return sink((unsigned)atoi(argv[2]));
    fprintf(stderr, "usage: tcp_ping ping COUNT | tcp_ping sink PORT\n");
    return 2;
}
