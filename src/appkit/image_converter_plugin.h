/* The interface of an image converter plug-in: a shared library named
 * gmc_<name>.so in the program's plug-in folder (lib/serivox4/plugins/)
 * that reads and/or writes glyph background bitmaps in some image formats.
 * Plain C, so that a plug-in needs nothing of the program but this header.
 *
 * The program looks the functions up by name; GetInfo is required, the
 * others only by the operation that calls them (a read-only plug-in may
 * leave out CreateImageFile and WriteImageFile). Every function answers 0
 * for success or one of the codes below. A plug-in is loaded once, when the
 * program starts, and stays loaded until it ends: it may be called for many
 * files, one at a time, from the program's interface thread.
 *
 * Bitmaps are one bit per pixel, a set bit is ink, rows run top first, the
 * leftmost pixel is the most significant bit, and every row is padded to a
 * whole number of 16-bit words: row_bytes = ((width + 15) / 16) * 2 and
 * data_size = row_bytes * height. Width and height are at most 32767. */
#ifndef SERIVOX_IMAGE_CONVERTER_PLUGIN_H
#define SERIVOX_IMAGE_CONVERTER_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes a plug-in answers. */
#define SXIC_OK 0
#define SXIC_INVALID_DATA 1024
#define SXIC_UNSUPPORTED_VERSION 1026
#define SXIC_UNKNOWN_FORMAT 1029 /* not a file of this plug-in's format */
#define SXIC_GRAYSCALE_OR_COLOR 1030
#define SXIC_UNSUPPORTED_COMPRESSION 1031
#define SXIC_FILE_NOT_FOUND 2001
#define SXIC_PATH_NOT_FOUND 2002
#define SXIC_TOO_MANY_OPEN_FILES 2003
#define SXIC_ACCESS_DENIED 2004
#define SXIC_NOT_ENOUGH_MEMORY 2005
#define SXIC_CANNOT_READ 2006
#define SXIC_CANNOT_WRITE 2007
#define SXIC_REPORTED 3000 /* the plug-in told the user itself (a cancel) */

/* Capability flags of the information record. */
#define SXIC_CAN_READ 1u
#define SXIC_CAN_WRITE 2u

/* The information record GetInfo fills: 136 bytes, cleared by the program
 * before the call. The extension list holds the extensions the plug-in
 * handles, separated by ',' or '.', blanks around them ignored ("bmp, dib").
 * Each text ends at its first NUL; the last byte of its field always counts
 * as its end, so a text that fills the field loses its last character. */
typedef struct SXIC_INFO {
  uint8_t reserved[4];     /* offset 0: not read */
  uint32_t flags;          /* offset 4: SXIC_CAN_READ | SXIC_CAN_WRITE */
  char description[32];    /* offset 8: shown in the file dialog */
  char extensions[96];     /* offset 40 */
} SXIC_INFO;

/* A bitmap as the program hands it to WriteImageFile (read only), and as a
 * plug-in's image moves its bits to the program. */
typedef struct SXIC_BITMAP {
  int32_t width;
  int32_t height;
  int32_t row_bytes;
  int32_t data_size;
  uint8_t* bits;
} SXIC_BITMAP;

/* The image ReadImageFile answers (only with 0; after another answer the
 * program leaves *result alone). move_to hands the image's bits over: it
 * fills *target with the sizes and a buffer from malloc that the program
 * then owns (and frees with free), and answers 0; afterwards the image
 * holds no bits. Any other answer hands nothing over and is the result of
 * the read. The program checks the sizes (row_bytes and data_size as above,
 * bits not null when data_size > 0) and frees the bits of an image that
 * fails them, answering SXIC_INVALID_DATA. destroy frees the image itself;
 * the program calls it with flag 1 once, after move_to. */
typedef struct SXIC_IMAGE SXIC_IMAGE;
struct SXIC_IMAGE {
  int (*move_to)(SXIC_IMAGE* self, SXIC_BITMAP* target);
  void (*destroy)(SXIC_IMAGE* self, int flag);
};

/* The program's progress callback: kind 0 asks for the cancel flag; kind 1
 * sets the position to data; kind 2 sets the range from the two ints that
 * data points to. Every kind answers the cancel flag (nonzero: cancelled;
 * the plug-in then stops and answers SXIC_REPORTED). */
typedef int (*SXIC_PROGRESS)(int kind, intptr_t data);

/* The functions, by name. */
typedef int (*SXIC_GetInfo)(SXIC_INFO* info); /* nonzero: filled, accepted */
typedef int (*SXIC_OpenImageFile)(const char* path, intptr_t* handle);
typedef int (*SXIC_ReadImageFile)(intptr_t handle, SXIC_IMAGE** result, SXIC_PROGRESS progress);
typedef int (*SXIC_CreateImageFile)(const char* path, intptr_t* handle);
typedef int (*SXIC_WriteImageFile)(intptr_t handle, const SXIC_BITMAP* image,
                                   SXIC_PROGRESS progress);
typedef int (*SXIC_CloseImageFile)(intptr_t handle); /* the answer is ignored */

#ifdef __cplusplus
}
#endif

#endif /* SERIVOX_IMAGE_CONVERTER_PLUGIN_H */
