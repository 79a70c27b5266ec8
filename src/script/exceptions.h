// Exceptions of the script engine: control flow (break, continue, return,
// exit, abort) and script errors. Only the EJRuntimeError branch can be caught
// by a script's catch clause.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "value.h"

namespace qv {

class EJException : public std::exception {
 public:
  explicit EJException(std::string message = {}, std::string errorName = {})
      : message_(std::move(message)), errorName_(std::move(errorName)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const { return message_; }
  const std::string& errorName() const { return errorName_; }

 private:
  std::string message_;
  std::string errorName_;
};

class EJAbort : public EJException {
 public:
  explicit EJAbort(std::string message = "script abort") : EJException(std::move(message)) {}
};

class EJStatement : public EJException {
 public:
  using EJException::EJException;
};

class EJBreak : public EJStatement {
 public:
  EJBreak() : EJStatement("break") {}
};

class EJContinue : public EJStatement {
 public:
  EJContinue() : EJStatement("continue") {}
};

class EJReturn : public EJStatement {
 public:
  explicit EJReturn(TJValue value) : EJStatement("return"), value_(std::move(value)) {}
  const TJValue& value() const { return value_; }

 private:
  TJValue value_;
};

class EJExit : public EJStatement {
 public:
  explicit EJExit(int code) : EJStatement("exit"), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

class EJError : public EJException {
 public:
  using EJException::EJException;
};

// A script-visible error: carries an error name, a message and a value
// (null unless given).
class EJRuntimeError : public EJError {
 public:
  EJRuntimeError(std::string message, std::string errorName, TJValue value = TJValue::Null())
      : EJError(std::move(message), std::move(errorName)), value_(std::move(value)) {}
  const TJValue& value() const { return value_; }

 private:
  TJValue value_;
};

// throw statements and every run-time error of the evaluator.
class EJThrow : public EJRuntimeError {
 public:
  EJThrow(std::string errorName, TJValue value, std::string message = {})
      : EJRuntimeError(std::move(message), std::move(errorName), std::move(value)) {}
  EJThrow(std::string errorName, std::string message)
      : EJRuntimeError(std::move(message), std::move(errorName)) {}
};

// A syntax error with its source line (also raised for a misplaced break).
class EJSyntaxError : public EJRuntimeError {
 public:
  EJSyntaxError(std::string message, int line)
      : EJRuntimeError(std::move(message), "ESyntaxError"), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

}  // namespace qv
