/*
 * Supplies built-in translations keyed by the Simplified Chinese source text. InitLanguage walks
 * the table once and registers the column that matches the resource key, skipping entries with no
 * text for it. It has to run before the texts are looked up, and any other key leaves the text
 * manager untouched.
 */
#include "content/StartupTexts.h"

#include "content/TextManager.h"

namespace Brimwork {

const std::vector<StartupTexts::Entry>& StartupTexts::Entries() {
    // The unpacking texts exist in two spellings: the ones noting that no traffic is used carry
    // only Japanese, the shorter ones only Traditional Chinese. A key must match its caller's text
    // exactly, colon and spaces included; "正在比对文件" and "正在比对文件:" are separate entries.
    static const std::vector<Entry> entries = {
        {"正在解包文件索引(此过程不消耗流量)", "インデックス解凍中", nullptr},
        {"正在解包文件(此过程不消耗流量):", "ファイル解凍中", nullptr},
        {"正在解包文件索引", nullptr, "正在解包檔索引"},
        {"正在解包文件:", nullptr, "正在解包文件:"},
        {"下载更新文件:", "更新をダウンロード：", "下載更新檔:"},
        {"更新完成", "更新完了", "更新完成"},
        {"检查完成", "チェック完了", "檢查完成"},
        {"检测到新版本 {0} ，请下载最新版本",
         "新しいバージョン {0}があります。最新版をダウンロードしてください",
         "檢測到新版本 {0} ，請去應用商店下載最新版本"},
        {"更新包大小为 {0}M ，是否更新？", "更新リソースのサイズは{0}M です。更新しますか？",
         "更新包大小為 {0}M ，是否更新？"},
        {"文件损坏，正在重新修复", "ファイルの破損を修復中", "檔損壞，正在重新修復"},
        {"无需更新", "更新は必要ありません", "無需更新"},
        {"更新失败", "更新失敗", "更新失敗"},
        {"正在比对文件", "ファイル比較中", "正在比對文件"},
        {"正在比对文件:", "ファイル比較中：", "正在比對文件:"},
        {"解包完成", "ファイル解凍完了", "解包完成"},
        {"磁盘已满", "容量不足", "磁片已滿"},
        {"解包失败,重新解包？", "解凍に失敗しました。もう一度解凍しますか？", "解包失敗,重新解包？"},
        {"文件存储失败,重新解包？", "ファイル保存に失敗しました。もう一度解凍しますか？",
         "檔存儲失敗,重新解包？"},
        {"正在检查更新", "更新確認中", "正在檢查更新"},
        {"请重启应用程序进行修复", "修復のため再起動してください", "請重啟應用程式進行修復"},
        {"正在下载索引", "インデックスをダウンロード中", "正在下載索引"},
        {"下载中:", "ダウンロード中：", "下載中:"},
        {"取 消", nullptr, "取 消"},
        {"确 定", nullptr, "確 定"},
        {"是否退出游戏？", nullptr, "是否退出遊戲？"},
    };
    return entries;
}

void StartupTexts::InitLanguage(const std::string& resKey) {
    const bool ja = resKey == "ja_jp";
    const bool tw = resKey == "zh_tw";
    if (!ja && !tw) {
        return;
    }
    for (const Entry& e : Entries()) {
        // A null column adds nothing: for "ja_jp" the entry "取 消" is skipped, while "zh_tw" adds
        // it.
        if (const char* text = ja ? e.ja_jp : e.zh_tw) {
            TextManager::AddText(e.key, text);
        }
    }
}

} // namespace Brimwork
