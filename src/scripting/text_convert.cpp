/*
 * Converts between Latin-1 bytes and Python str objects, turning each failure into a pending
 * Python exception, so callers must hold the GIL and check the result.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/text_convert.h"

#include <new>

namespace scripting {

PyObject* MakePythonText(std::string_view text) {
  // A larger size would turn negative in the cast below.
  if (text.size() > static_cast<std::size_t>(PY_SSIZE_T_MAX)) {
    PyErr_NoMemory();
    return nullptr;
  }
  return PyUnicode_DecodeLatin1(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
}

bool ReadPythonText(PyObject* value, std::size_t maxBytes, std::string& out) {
  if (value == nullptr || !PyUnicode_CheckExact(value)) {
    SetConversionTypeError();
    return false;
  }
  const Py_ssize_t length = PyUnicode_GetLength(value);
  if (length < 0) return false;
  // Latin-1 spends one byte on each character, so cutting the characters
  // first cuts the bytes at the same place and spares encoding the rest.
  Py_ssize_t kept = length;
  const Py_ssize_t zero = PyUnicode_FindChar(value, 0, 0, length, 1);
  // -1 means no zero character, so the full length stays; -2 means the search itself failed.
  if (zero == -2) return false;
  if (zero >= 0) kept = zero;
  // With maxBytes 3, "ab\0cd" keeps 2 characters and "abcdef" keeps 3.
  if (static_cast<std::size_t>(kept) > maxBytes) kept = static_cast<Py_ssize_t>(maxBytes);

  PyObject* part = PyUnicode_Substring(value, 0, kept);
  if (part == nullptr) return false;
  PyObject* bytes = PyUnicode_AsLatin1String(part);
  Py_DECREF(part);
  if (bytes == nullptr) return false;
  bool copied = true;
  // Caught here so that bytes is still released below; a failed assign leaves out unchanged.
  try {
    out.assign(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
    copied = false;
  }
  Py_DECREF(bytes);
  return copied;
}

void SetConversionTypeError() {
  PyErr_SetString(PyExc_TypeError, "CXX: type error.");
}

}  // namespace scripting
