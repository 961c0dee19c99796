/* An image converter plug-in for the storage manager's tests: reads and
 * writes binary PBM files (P4), written in plain C against the plug-in
 * header alone. One source, built several ways (see CMakeLists.txt):
 *
 * CONVERTER_FIXTURE_EXTENSIONS, _DESCRIPTION, _FLAGS: what GetInfo declares.
 * CONVERTER_FIXTURE_DECLINE: GetInfo answers 0.
 * CONVERTER_FIXTURE_TIFF: the read recognises only a TIFF header (and then
 *   answers SXIC_UNSUPPORTED_COMPRESSION, since it decodes none); any other
 *   file is SXIC_UNKNOWN_FORMAT.
 * CONVERTER_FIXTURE_NO_WRITE: no CreateImageFile nor WriteImageFile.
 * CONVERTER_FIXTURE_FAIL_WRITE: the write stops after the header and the
 *   first half of the rows and answers SXIC_CANNOT_WRITE.
 * CONVERTER_FIXTURE_UNPADDED_ROWS: the image hands its rows over with
 *   unpadded byte counts, which the program must refuse.
 *
 * FixtureLiveImages answers how many image objects exist, so that a test
 * sees the program destroyed each one it was handed. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "appkit/image_converter_plugin.h"

#define FIXTURE_EXPORT __attribute__((visibility("default")))
/* The TIFF variant reads no PBM. */
#define FIXTURE_PBM_READING __attribute__((unused))

static int live_images = 0;

FIXTURE_EXPORT int FixtureLiveImages(void) {
  return live_images;
}

FIXTURE_EXPORT int GetInfo(SXIC_INFO* info) {
#ifdef CONVERTER_FIXTURE_DECLINE
  (void)info;
  return 0;
#else
  info->flags = CONVERTER_FIXTURE_FLAGS;
  strncpy(info->description, CONVERTER_FIXTURE_DESCRIPTION, sizeof info->description);
  strncpy(info->extensions, CONVERTER_FIXTURE_EXTENSIONS, sizeof info->extensions);
  return 1;
#endif
}

static int CodeOfErrno(int error, int reading) {
  switch (error) {
    case ENOENT:
      return reading ? SXIC_FILE_NOT_FOUND : SXIC_PATH_NOT_FOUND;
    case ENOTDIR:
      return SXIC_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return SXIC_ACCESS_DENIED;
    default:
      return reading ? SXIC_CANNOT_READ : SXIC_CANNOT_WRITE;
  }
}

FIXTURE_EXPORT int OpenImageFile(const char* path, intptr_t* handle) {
  FILE* f = fopen(path, "rb");
  if (!f) return CodeOfErrno(errno, 1);
  *handle = (intptr_t)f;
  return SXIC_OK;
}

FIXTURE_EXPORT int CloseImageFile(intptr_t handle) {
  return fclose((FILE*)handle) == 0 ? SXIC_OK : SXIC_CANNOT_WRITE;
}

typedef struct FIXTURE_IMAGE {
  SXIC_IMAGE base;
  SXIC_BITMAP bitmap;
} FIXTURE_IMAGE;

FIXTURE_PBM_READING static int MoveImageTo(SXIC_IMAGE* self, SXIC_BITMAP* target) {
  FIXTURE_IMAGE* image = (FIXTURE_IMAGE*)self;
  *target = image->bitmap;
#ifdef CONVERTER_FIXTURE_UNPADDED_ROWS
  target->row_bytes = (target->width + 7) / 8;
  target->data_size = target->row_bytes * target->height;
#endif
  image->bitmap.bits = NULL;
  image->bitmap.data_size = 0;
  return SXIC_OK;
}

FIXTURE_PBM_READING static void DestroyImage(SXIC_IMAGE* self, int flag) {
  FIXTURE_IMAGE* image = (FIXTURE_IMAGE*)self;
  free(image->bitmap.bits);
  image->bitmap.bits = NULL;
  if (flag & 1) {
    free(image);
    --live_images;
  }
}

/* A header number: blanks and comments before it, at most 6 digits. */
FIXTURE_PBM_READING static int ReadHeaderNumber(FILE* f, int* value) {
  int c = fgetc(f);
  for (;;) {
    if (c == '#') {
      while (c != EOF && c != '\n')
        c = fgetc(f);
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      c = fgetc(f);
    } else {
      break;
    }
  }
  int digits = 0;
  *value = 0;
  while (c >= '0' && c <= '9' && digits < 6) {
    *value = *value * 10 + (c - '0');
    ++digits;
    c = fgetc(f);
  }
  /* One blank ends the number (after the height it ends the header). */
  return digits > 0 && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

FIXTURE_EXPORT int ReadImageFile(intptr_t handle, SXIC_IMAGE** result, SXIC_PROGRESS progress) {
  FILE* f = (FILE*)handle;
#ifdef CONVERTER_FIXTURE_TIFF
  (void)result;
  (void)progress;
  unsigned char head[4] = {0};
  if (fread(head, 1, 4, f) == 4 && (memcmp(head, "II*\0", 4) == 0 || memcmp(head, "MM\0*", 4) == 0))
    return SXIC_UNSUPPORTED_COMPRESSION;
  return SXIC_UNKNOWN_FORMAT;
#else
  char magic[2] = {0, 0};
  if (fread(magic, 1, 2, f) != 2 || magic[0] != 'P' || magic[1] != '4') return SXIC_UNKNOWN_FORMAT;
  int width = 0;
  int height = 0;
  if (!ReadHeaderNumber(f, &width) || !ReadHeaderNumber(f, &height)) return SXIC_INVALID_DATA;
  if (width > 32767 || height > 32767) return SXIC_INVALID_DATA;
  const int row_bytes = ((width + 15) / 16) * 2;
  const int file_row = (width + 7) / 8;
  FIXTURE_IMAGE* image = calloc(1, sizeof *image);
  if (!image) return SXIC_NOT_ENOUGH_MEMORY;
  image->base.move_to = MoveImageTo;
  image->base.destroy = DestroyImage;
  image->bitmap.width = width;
  image->bitmap.height = height;
  image->bitmap.row_bytes = row_bytes;
  image->bitmap.data_size = row_bytes * height;
  ++live_images;
  if (image->bitmap.data_size > 0) {
    image->bitmap.bits = calloc((size_t)image->bitmap.data_size, 1);
    if (!image->bitmap.bits) {
      DestroyImage(&image->base, 1);
      return SXIC_NOT_ENOUGH_MEMORY;
    }
  }
  int range[2] = {0, height};
  progress(2, (intptr_t)range);
  for (int y = 0; y < height; ++y) {
    if (progress(1, y)) {
      DestroyImage(&image->base, 1);
      return SXIC_REPORTED;
    }
    if (fread(image->bitmap.bits + (size_t)y * (size_t)row_bytes, 1, (size_t)file_row, f) !=
        (size_t)file_row) {
      DestroyImage(&image->base, 1);
      return SXIC_INVALID_DATA;
    }
  }
  *result = &image->base;
  return SXIC_OK;
#endif
}

#ifndef CONVERTER_FIXTURE_NO_WRITE
FIXTURE_EXPORT int CreateImageFile(const char* path, intptr_t* handle) {
  FILE* f = fopen(path, "wb");
  if (!f) return CodeOfErrno(errno, 0);
  *handle = (intptr_t)f;
  return SXIC_OK;
}

FIXTURE_EXPORT int WriteImageFile(intptr_t handle, const SXIC_BITMAP* image,
                                  SXIC_PROGRESS progress) {
  FILE* f = (FILE*)handle;
  if (fprintf(f, "P4\n%d %d\n", (int)image->width, (int)image->height) < 0)
    return SXIC_CANNOT_WRITE;
  const int file_row = (image->width + 7) / 8;
  /* The bits past the width in the last byte of a row are written clear. */
  const unsigned char last_mask = (unsigned char)(0xFF00 >> (((image->width - 1) & 7) + 1));
  int range[2] = {0, image->height};
  progress(2, (intptr_t)range);
  unsigned char row[4096];
  for (int y = 0; y < image->height; ++y) {
#ifdef CONVERTER_FIXTURE_FAIL_WRITE
    if (y == image->height / 2) {
      fflush(f);
      return SXIC_CANNOT_WRITE;
    }
#endif
    if (progress(1, y)) return SXIC_REPORTED;
    memcpy(row, image->bits + (size_t)y * (size_t)image->row_bytes, (size_t)file_row);
    if (file_row > 0) row[file_row - 1] &= last_mask;
    if (fwrite(row, 1, (size_t)file_row, f) != (size_t)file_row) return SXIC_CANNOT_WRITE;
  }
  return fflush(f) == 0 ? SXIC_OK : SXIC_CANNOT_WRITE;
}
#endif
