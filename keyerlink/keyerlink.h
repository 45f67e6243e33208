/* KeyerLink: drives one WinKey CW keyer over a serial port in the keyer's host mode.
 *
 * The library keeps one keyer connection per process. A caller opens the keyer on a COM
 * port, sets keyer parameters, queues text and buffered commands, and learns the keyer's
 * status, speed-pot position and echoed characters through a callback or by asking.
 * While the keyer is open a writer thread sends parameter changes, requests and the
 * queued bytes, and a reader thread sorts what the keyer sends back. Parameter values,
 * the echo ring and the last status survive a close and a new open.
 *
 * Every call returns 0 when done or a negative WK_ code; every call but wk_set_callback,
 * wk_open, wk_power and wk_set_device answers WK_NOT_OPEN while no keyer is open. Values
 * are taken by their low eight bits.
 */
#ifndef KEYERLINK_KEYERLINK_H
#define KEYERLINK_KEYERLINK_H

#include <stdint.h>

#if defined(__GNUC__)
#define WK_API __attribute__((visibility("default")))
#else
#define WK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
  WK_OK = 0,
  WK_NO_ANSWER = -1,       /* wk_open: no answer to the echo test */
  WK_WRONG_ECHO = -2,      /* wk_open: the echo test came back with another byte */
  WK_NO_VERSION = -3,      /* wk_open: no version byte after host open */
  WK_CANNOT_OPEN = -4,     /* wk_open, wk_power: the port could not be opened or set up */
  WK_CANNOT_READ_LINE = -5, /* wk_open: the port's line settings could not be read */
  WK_CANNOT_SET_LINE = -6, /* wk_open: the port's line settings could not be applied */
  WK_ALREADY_OPEN = -8,    /* wk_open: a keyer is open already */
  WK_NOT_OPEN = -9,        /* no keyer is open */
  WK_CANNOT_PURGE = -10,   /* wk_open: the receive buffer could not be emptied */
  WK_QUEUE_FULL = -11      /* a buffered command: the send queue has no room for all its bytes */
};

/* What the reader thread reports to the callback. */
enum {
  WK_REPORT_STATUS = 1, /* the status bits (0..63) */
  WK_REPORT_POT = 2,    /* the speed-pot position plus the speed-pot minimum, in words per minute */
  WK_REPORT_ECHO = 3    /* a character the keyer echoed */
};

/* Called on the reader thread: it must only store the values and return quickly, and it
 * must not call wk_close. */
typedef int32_t (*wk_callback)(uint8_t kind, uint8_t value);

/* ---- Connection ---------------------------------------------------------------------- */
WK_API int32_t wk_set_callback(wk_callback callback);
/* Opens COM comPort (1200 baud, 8N1, DTR on, RTS off), checks that a WinKey answers,
 * opens its host mode and writes its version byte to *versionByte. */
WK_API int32_t wk_open(uint8_t* versionByte, int32_t comPort);
/* Sends what is pending and host close, ends both threads, drops DTR, closes the port. */
WK_API int32_t wk_close(void);
/* With on nonzero and no port held: holds COM comPort open with DTR raised (a keyer that
 * draws its power from the line); with on zero: lets such a port go. An open keyer's port
 * is left alone. */
WK_API int32_t wk_power(int32_t comPort, int32_t on);
/* The device that COM comPort stands for ("/dev/ttyUSB0"); an empty or null path sets
 * the usual /dev/ttyS(comPort - 1) back. Used by the next wk_open or wk_power. */
WK_API int32_t wk_set_device(int32_t comPort, const char* path);

/* ---- Queries ------------------------------------------------------------------------- */
WK_API int32_t wk_getstatus(void);   /* the last status bits, 0..63 */
WK_API int32_t wk_getecho(void);     /* the oldest unread echoed character, 0 when none */
WK_API int32_t wk_xoff(void);        /* 1 from more than 42 queued bytes until 20 or fewer */
WK_API int32_t wk_getpot(void);      /* asks for a new pot reading; returns the previous one */
WK_API int32_t wk_get_pot_a2d(void); /* 0 */
WK_API int32_t wk_get_pdl_a2d(void); /* 0 */

/* ---- Parameters: sent when they differ from the value last sent -------------------- */
WK_API int32_t wk_setmode(int32_t mode);
WK_API int32_t wk_wpm(int32_t wpm);
WK_API int32_t wk_st_freq(int32_t value);
WK_API int32_t wk_weight(int32_t value);
WK_API int32_t wk_ptt_leadtail(int32_t lead, int32_t tail);
WK_API int32_t wk_setup_speedpot(int32_t minimum, int32_t range, int32_t third);
WK_API int32_t wk_xtnd1st(int32_t value);
WK_API int32_t wk_kcomp(int32_t value);
WK_API int32_t wk_setfarns(int32_t wpm);
WK_API int32_t wk_keysample(int32_t value);
WK_API int32_t wk_ditdah_ratio(int32_t value);
WK_API int32_t wk_pincfg(int32_t value);

/* ---- States and one-shot requests ---------------------------------------------------- */
WK_API int32_t wk_key(int32_t down);
WK_API int32_t wk_pause(int32_t on);
WK_API int32_t wk_directkey(int32_t value);
WK_API int32_t wk_hscw(int32_t value);
WK_API int32_t wk_clearbuf(void);
WK_API int32_t wk_backspace(void);
WK_API int32_t wk_getversion(void);
WK_API int32_t wk_dumpdebug(void);
WK_API int32_t wk_setwk1mode(void);
WK_API int32_t wk_setwk2mode(void);
/* 15 bytes in load-defaults order: mode, speed, sidetone, weight, lead, tail, pot minimum,
 * pot range, first extension, compensation, Farnsworth, paddle setpoint, ratio, pin
 * configuration, third pot byte. */
WK_API int32_t wk_send_defaults(const uint8_t* block);

/* ---- Buffered commands: queued for the keyer's buffer, sent in order ---------------- */
WK_API int32_t wk_char(int32_t c);
WK_API int32_t wk_setptr_ovr(int32_t n);
WK_API int32_t wk_setptr_ins(int32_t n);
WK_API int32_t wk_ptr_reset(void);
WK_API int32_t wk_load_nulls(int32_t n);
WK_API int32_t wk_buf_ptt(int32_t on);
WK_API int32_t wk_buf_key(int32_t seconds);
WK_API int32_t wk_buf_wait(int32_t seconds);
WK_API int32_t wk_mergechar(int32_t a, int32_t b);
WK_API int32_t wk_buf_wpm(int32_t wpm);
WK_API int32_t wk_buf_hscw(int32_t value);
WK_API int32_t wk_cancel_bufwpm(void);
WK_API int32_t wk_buffered_null(void);

#ifdef __cplusplus
}
#endif

#endif
