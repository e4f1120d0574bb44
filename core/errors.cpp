/*
 * Turns error numbers into Japanese messages and builds the exception from them. The base class
 * keeps a UTF-8 line for what(), while the number and the UTF-16 detail stay in the object for a
 * handler to read.
 */
#include "core/errors.h"

namespace core {

Text ErrorDescription(int number) {
    switch (number) {
    case kInvalidCall:
        return u"プロシージャの呼び出し、または引数が不正です。";
    case kOverflow:
        return u"オーバーフローしました。";
    case kOutOfMemory:
        return u"メモリが不足しています。";
    case kSubscriptOutOfRange:
        return u"インデックスが有効範囲にありません。";
    case kDivisionByZero:
        return u"0 で除算しました。";
    case kTypeMismatch:
        return u"型が一致しません。";
    case kInternalError:
        return u"内部エラーです。";
    case kBadFileName:
        return u"ファイル名または番号が不正です。";
    case kFileNotFound:
        return u"ファイルが見つかりません。";
    case kDeviceIo:
        return u"デバイス I/O エラーです。";
    case kDiskFull:
        return u"ディスクの空き容量が不足しています。";
    case kPermissionDenied:
        return u"書き込みできません。";
    case kPathFileAccess:
        return u"パス名/ファイル名が無効です。";
    case kPathNotFound:
        return u"パスが見つかりません。";
    case kInvalidPropertyValue:
        return u"プロパティの値が不正です。";
    // A number without a case of its own gets this general text, so the lookup never fails.
    default:
        return u"アプリケーション定義またはオブジェクト定義のエラーです。";
    }
}

RuntimeError::RuntimeError(int number) : RuntimeError(number, Text()) {}

// With number 53 and detail a.txt, what() reads "runtime error 53: ", the message, then "
// (a.txt)"; an empty detail drops the parentheses too.
RuntimeError::RuntimeError(int number, const Text& detail)
    : std::runtime_error("runtime error " + std::to_string(number) + ": " +
                         ToUtf8(ErrorDescription(number)) +
                         (detail.empty() ? std::string() : " (" + ToUtf8(detail) + ")")),
      number_(number), detail_(detail) {}

} // namespace core
