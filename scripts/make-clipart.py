#!/usr/bin/env python3
"""Builds the program's clip-art library in data/Libs/ from Debian's public-domain pictures.

The pictures come from the openclipart-svg package (/usr/share/openclipart/svg), chosen by path
in the tables below, so that the result is the same at every run. The tools it needs are not
build dependencies of velmet; install them by hand before running it:

    apt-get install openclipart-svg inkscape libwmf-bin librsvg2-bin python3-pil

and run it with Debian's own Python (it needs python3-pil):

    /usr/bin/python3 scripts/make-clipart.py            # rebuild data/Libs, the CFG sections,
                                                      # data/SOURCES.md and the contact sheet
    /usr/bin/python3 scripts/make-clipart.py --verify   # read everything back and check it

--verify needs nothing but Python's standard library.

What it writes:

  data/Libs/VMMIDX.DAT  PACKVMM.DAT   Windows metafiles: each item is the tag 0x78563412 followed
                                       by a plain (not placeable) metafile
  data/Libs/PEMIDX.DAT  PACKPEM.DAT   enhanced metafiles (the decorations category): the tag
                                       0x12345678 followed by the metafile
  data/Libs/BMPIDX.DAT  PACKBMP.DAT   one 80 x 80 8-bit BMP per picture, named like the picture
                                       with the extension BMP: the picker's thumbnail of it
  data/Libs/WEATHER*.PNG MOOD*.PNG     the e-diary's weather and mood icons (48 x 48)

  An index file is a run of 72-byte records: the name as 32 UTF-16 characters, zero-padded (at
  most 31 used), then the item's offset and size in the data file (unsigned 32-bit, little
  endian). The data file holds the items back to back in index order.

  data/VELMETU.CFG      section [CTGY] (category code = name), one section per category
                        (picture name = caption), [CTGY_440] and [CTGY_441] (the icons); the
                        other sections are kept as they are
  data/DetailCatyU.cfg  [<category>s] (detail code = name) and [<detail code>] (picture name =
                        caption) for the categories divided further; other sections kept
  data/SOURCES.md       the section on the clip art, with each item's source picture
  docs/screens/clipart-contact.png   every item as the metafile renders, with its name
"""
import io
import os
import re
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
LIBS = os.path.join(ROOT, "data", "Libs")
CFG = os.path.join(ROOT, "data", "VELMETU.CFG")
DETAIL_CFG = os.path.join(ROOT, "data", "DetailCatyU.cfg")
SOURCES = os.path.join(ROOT, "data", "SOURCES.md")
CONTACT = os.path.join(ROOT, "docs", "screens", "clipart-contact.png")
SVG_ROOT = "/usr/share/openclipart/svg"
SOURCE_PACKAGE = "openclipart-svg"

WMF_TAG = 0x78563412
# Metafile records that put an object into the object table, and those that name one.
WMF_CREATE = {0x00F7, 0x01F9, 0x02FA, 0x02FB, 0x02FC, 0x06FF, 0x0142}
WMF_USE = {0x01F0, 0x012D, 0x0234, 0x012C}  # delete, select, select palette, select clip region
EMF_TAG = 0x12345678
RECORD = struct.Struct("<64sII")  # name (UTF-16, 32 characters), offset, size
MAX_ITEM = 300 * 1024             # a bigger metafile is left out
THUMB = 80
ICON = 48

PACKS = {  # extension: (index file, data file, tag or None)
    "WMF": ("VMMIDX.DAT", "PACKVMM.DAT", WMF_TAG),
    "EMF": ("PEMIDX.DAT", "PACKPEM.DAT", EMF_TAG),
    "BMP": ("BMPIDX.DAT", "PACKBMP.DAT", None),
}

# The categories in the order the picker lists them: code, name, name prefix of the pictures,
# metafile kind, and the pictures (source path under SVG_ROOT, caption, detail code or None).
# CTGY_001 is the backdrop picker's category, CTGY_003 the border chooser's, and CTGY_007 the
# one that receives pictures of unknown categories brought in by documents.
# The last category, Import, holds the pictures the user reads in with the picker (its section
# [IMPORT] is the user's, never rewritten here).
IMPORT_CATEGORY = ("Import", "匯入圖片")
CATEGORIES = [
    ("CTGY_010", "動物", "ANIMAL", "WMF", [
        ("animals/mammals/cartoon_cat_gerald_g._01.svg", "小貓", "CTGY_010_01"),
        ("animals/mammals/coniglio_architetto_fran_01.svg", "兔子", "CTGY_010_01"),
        ("animals/mammals/dog_on_leash_gerald_g._01.svg", "散步的小狗", "CTGY_010_01"),
        ("animals/mammals/dogs/beagle_copper_ganson.svg", "小獵犬", "CTGY_010_01"),
        ("animals/mammals/elefante01_architetto_fr_01.svg", "大象", "CTGY_010_01"),
        ("animals/mammals/happy_monkey_benji_park_01.svg", "猴子", "CTGY_010_01"),
        ("animals/mammals/pig_marcelo_caiafa1.svg", "小豬", "CTGY_010_01"),
        ("animals/mammals/pecora_architetto_france_01.svg", "綿羊", "CTGY_010_01"),
        ("animals/mammals/vacca_pezzata_rossa_val_01.svg", "乳牛", "CTGY_010_01"),
        ("animals/mammals/cartoon_squirrel_mike_sm1.svg", "看書的松鼠", "CTGY_010_01"),
        ("animals/birds/bird_of_peace_mauro_oliv_01.svg", "小鳥", "CTGY_010_02"),
        ("animals/birds/emperor_penguin_ralf_ste_01.svg", "企鵝", "CTGY_010_02"),
        ("animals/birds/gallo_di_profilo_archite_01.svg", "公雞", "CTGY_010_02"),
        ("animals/birds/gufo_civetta_architetto__01.svg", "貓頭鷹", "CTGY_010_02"),
        ("animals/birds/jonathon_s_duck_01.svg", "鴨子", "CTGY_010_02"),
        ("animals/bugs/bee.svg", "蜜蜂", "CTGY_010_03"),
        ("animals/bugs/butterfly_jonvdveen_01.svg", "蝴蝶", "CTGY_010_03"),
        ("animals/bugs/c_rollandin_francesco_ar_01.svg", "瓢蟲", "CTGY_010_03"),
        ("animals/bugs/caterpillar_david_wislon_01.svg", "毛毛蟲", "CTGY_010_03"),
        ("animals/fish/pescetto_arancione_archi_01.svg", "小魚", "CTGY_010_03"),
        ("animals/fish/dolphin_enrique_meza_c_01.svg", "海豚", "CTGY_010_03"),
    ]),
    ("CTGY_020", "花草植物", "PLANT", "WMF", [
        ("plants/flowers/daffodil_susan_park_01.svg", "水仙花", None),
        ("plants/flowers/bouquet_of_flowers_01.svg", "花束", None),
        ("plants/flowers/flower1_juliane_krug_01.svg", "黃色花朵", None),
        ("plants/flowers/flower_02.svg", "紅色小花", None),
        ("plants/flowers/flower_peterm_01.svg", "橘色小花", None),
        ("plants/flowers/flowerandpot_daniel_ste_r.svg", "盆花", None),
        ("plants/flowers/geranium_ganson.svg", "天竺葵", None),
        ("unsorted/rose.svg", "玫瑰", None),
        ("plants/flowers/red_flower_01.svg", "小紅花", None),
        ("plants/flowers/sun_flower_ganson.svg", "向日葵", None),
        ("plants/flowers/tulips_ganson.svg", "鬱金香", None),
        ("plants/fall_coloured_leaf_geral_01.svg", "楓葉", None),
        ("plants/trees/tree_whit_fruits_01.svg", "果樹", None),
        ("plants/trees/evergreen/tree.svg", "松樹", None),
        ("plants/mushroom.svg", "蘑菇", None),
    ]),
    ("CTGY_030", "節日慶典", "FESTIV", "WMF", [
        ("recreation/holiday/fireworks__ganson.svg", "煙火", "CTGY_030_01"),
        ("recreation/holiday/fireworks_ganson1.svg", "新年煙火", "CTGY_030_01"),
        ("recreation/holiday/midautumn1_01.svg", "燈籠", "CTGY_030_01"),
        ("signs_and_symbols/money/gold_coins_in_a_stack_jo_01.svg", "金幣", "CTGY_030_01"),
        ("unsorted/festoni.svg", "彩旗", "CTGY_030_01"),
        ("unsorted/ghirlande_festa.svg", "彩帶", "CTGY_030_01"),
        ("recreation/holiday/christmas/christmas_tree_01.svg", "聖誕樹", "CTGY_030_02"),
        ("recreation/holiday/christmas/jingle_bells_01.svg", "聖誕鈴鐺", "CTGY_030_02"),
        ("recreation/holiday/christmas/wreath_of_evergreen_with_red_berries_01.svg",
         "聖誕花圈", "CTGY_030_02"),
        ("recreation/holiday/snowman_01.svg", "雪人", "CTGY_030_02"),
        ("recreation/holiday/gift02.svg", "聖誕禮物", "CTGY_030_02"),
        ("recreation/party/birthday_cake.svg", "生日蛋糕", "CTGY_030_03"),
        ("recreation/party/pink_cake_gabrielle_now_r.svg", "草莓蛋糕", "CTGY_030_03"),
        ("recreation/party/balloons_01.svg", "氣球", "CTGY_030_03"),
        ("recreation/party/palloncini_architetto_fr_01.svg", "彩色氣球", "CTGY_030_03"),
        ("recreation/party/hat_01.svg", "派對帽", "CTGY_030_03"),
        ("recreation/holiday/gift01.svg", "禮物盒", "CTGY_030_03"),
        ("recreation/party/pacco_regalo_architetto__01.svg", "禮物", "CTGY_030_03"),
        ("recreation/holiday/valentines/heart.svg", "愛心", "CTGY_030_04"),
        ("recreation/holiday/valentines/heart_jon_phillips_01.svg", "紅心", "CTGY_030_04"),
        ("recreation/holiday/valentines/heart_roberto_u._01.svg", "心形吊牌", "CTGY_030_04"),
        ("recreation/holiday/valentines/heart_cluster_jon_philli_01.svg", "小愛心",
         "CTGY_030_04"),
    ]),
    ("CTGY_040", "食物", "FOOD", "WMF", [
        ("food/fruit/an_apple_01.svg", "蘋果", None),
        ("food/fruit/bananas_nicu_buculei_01.svg", "香蕉", None),
        ("food/fruit/cherries.svg", "櫻桃", None),
        ("food/fruit/grapes_simple.svg", "葡萄", None),
        ("food/fruit/orange_simple.svg", "柳丁", None),
        ("food/fruit/pineapple.svg", "鳳梨", None),
        ("food/fruit/strawberry_simple.svg", "草莓", None),
        ("food/fruit/watermelon_simple.svg", "西瓜", None),
        ("food/breads_and_carbs/muffin_3.svg", "馬芬蛋糕", None),
        ("food/desserts/candy_10.svg", "拐杖糖", None),
        ("food/desserts/candy_31.svg", "棒棒糖", None),
        ("food/desserts/cone_alt_2.svg", "冰淇淋", None),
        ("food/desserts/pie_cherry.svg", "櫻桃派", None),
        ("food/vegetables/pannocchia_di_gran_turc_01.svg", "玉米", None),
        ("food/vegetables/what_s_up_doc_01.svg", "紅蘿蔔", None),
    ]),
    ("CTGY_050", "學校文具", "SCHOOL", "WMF", [
        ("education/books/books-aj.svg_aj_ashton_01.svg", "書本", None),
        ("education/books/stack_of_books_01.svg", "一疊書", None),
        ("education/books/open_book_nae_02.svg", "打開的書", None),
        ("education/colori_01.svg", "色鉛筆", None),
        ("education/crayon.svg", "蠟筆", None),
        ("education/pencil_benji_park_01.svg", "鉛筆", None),
        ("office/eraser.svg", "橡皮擦", None),
        ("education/scissors.svg", "剪刀", None),
        ("education/palette_juliane_krug_01.svg", "調色盤", None),
        ("education/simple_calculator_01.svg", "計算機", None),
        ("education/slate-apple_benji_park_01.svg", "小黑板", None),
        ("education/erlenmeyer_jean_vitor_ba_.svg", "燒瓶", None),
        ("education/school_country__abiclipa_01.svg", "學校", None),
    ]),
    ("CTGY_060", "運動玩具", "SPORT", "WMF", [
        ("recreation/sports/soccer_ball_ganson.svg", "足球", None),
        ("recreation/sports/basebalm_ganson.svg", "棒球", None),
        ("recreation/sports/baseball_glove_ganson.svg", "棒球手套", None),
        ("recreation/sports/volley_ball_angelo_gelmi_01.svg", "排球", None),
        ("recreation/sports/tennis_racket_01.svg", "網球拍", None),
        ("recreation/sports/golf_drive_ganson.svg", "高爾夫球", None),
        ("recreation/sports/roller_blader_ganson.svg", "直排輪", None),
        ("recreation/sports/karate_kick_frouke_01.svg", "空手道", None),
        ("recreation/sports/target_with_arrow_virgin_01.svg", "射箭", None),
        ("recreation/toys/ball.svg", "彩色球", None),
        ("recreation/toys/simple_teddy_bear_gerald_01.svg", "泰迪熊", None),
        ("recreation/toys/rubber_duck1_ganson.svg", "玩具鴨", None),
        ("recreation/toys/kiddy_train_orlando_kara_.svg", "玩具火車", None),
        ("recreation/toys/abc_blocks_petri_lummema_01.svg", "積木", None),
        ("recreation/toys/toy_paper_plane_01.svg", "紙飛機", None),
    ]),
    ("CTGY_070", "交通工具", "TRANS", "WMF", [
        ("transportation/vehicles/bicycle_01.svg", "腳踏車", None),
        ("transportation/bus2_jarno_vasamaa_01.svg", "公車", None),
        ("transportation/vehicles/car.svg", "小汽車", None),
        ("transportation/vehicles/small_truck_steffen_gluc_01.svg", "廂型車", None),
        ("transportation/truck_jarno_vasamaa1.svg", "卡車", None),
        ("transportation/motorcycle_jarno_vasama_.svg", "摩托車", None),
        ("transportation/tramway_lumen_design_stu_01.svg", "電車", None),
        ("transportation/vehicles/trattore_architetto_fran_01.svg", "拖拉機", None),
        ("transportation/vehicles/aircraft_jarno_vasamaa1.svg", "飛機", None),
        ("transportation/pallone_aerestatico_arch_01.svg", "熱氣球", None),
        ("transportation/vehicles/rocket.svg", "火箭", None),
        ("transportation/boating/boat_jarno_vasamaa_.svg", "帆船", None),
        ("transportation/vehicles/trawler_01.svg", "漁船", None),
    ]),
    ("CTGY_080", "人物", "PEOPLE", "WMF", [
        ("unsorted/ragazzo.svg", "男生", None),
        ("people/people.svg", "好朋友", None),
        ("people/io_bambina_architetto_fr_01.svg", "玩球的女孩", None),
        ("people/adult_astrid_graeber_01.svg", "男孩", None),
        ("unsorted/ragazza_rossa.svg", "開心的女孩", None),
        ("people/manga_girl_dirk_struve_01.svg", "漫畫女孩", None),
        ("people/pattinatrice_architetto__01.svg", "溜冰", None),
        ("people/ballerina_architetto_fra_01.svg", "芭蕾舞", None),
        ("people/police_man_ganson.svg", "警察", None),
        ("people/woman_doctor_gerald_g._01.svg", "醫生", None),
        ("people/woman_nurse_gerald_g._01.svg", "護士", None),
        ("people/woman_reading_gerald_g._01.svg", "看書", None),
        ("people/wedding_couple_jarno_vas_.svg", "新郎新娘", None),
    ]),
    ("CTGY_090", "自然天氣", "NATURE", "WMF", [
        ("signs_and_symbols/weather/sun01.svg", "太陽", None),
        ("signs_and_symbols/weather/cloudy01.svg", "晴時多雲", None),
        ("signs_and_symbols/weather/w_cloud.svg", "白雲", None),
        ("signs_and_symbols/weather/rain.svg", "下雨", None),
        ("signs_and_symbols/weather/storm.svg", "雷雨", None),
        ("signs_and_symbols/weather/snow.svg", "雪花", None),
        ("signs_and_symbols/weather/lightning_icon_benji_par_01.svg", "閃電", None),
        ("recreation/holiday/rainbow_linda_kim_01.svg", "彩虹", None),
        ("science/astronomy/mondo_architetto_frances_01.svg", "地球", None),
        ("science/astronomy/saturn_dan_gerhards_01.svg", "土星", None),
        ("plants/fall_scene_in_a_circle_a_01.svg", "秋天", None),
    ]),
    ("CTGY_100", "裝飾圖案", "DECO", "EMF", [
        ("decorations/flourish_one_horizontal_01.svg", "花紋", None),
        ("decorations/flourish_two_horizontal_01.svg", "對稱花紋", None),
        ("decorations/flourish_three_corner_01.svg", "角落花紋", None),
        ("decorations/left_top_corner_tribal_b_.svg", "角飾", None),
        ("decorations/celtic_triskell_01.svg", "漩渦", None),
        ("decorations/solomons_knot_ganson.svg", "結飾", None),
        ("decorations/sakura_01.svg", "櫻花圖案", None),
        ("unsorted/fiocco.svg", "蝴蝶結", None),
        ("recreation/holiday/yellow-scroll_benji_park_01.svg", "卷軸", None),
        ("decorations/sunwheel_vikingdread_01.svg", "圓形圖騰", None),
    ]),
    ("CTGY_001", "背景", "BACK", "WMF", [
        ("unsorted/texturelegno.svg", "木紋", None),
        ("recreation/holiday/valentines/heart_tiles_jon_phillips_01.svg", "滿滿的愛心", None),
        ("office/milimetered_paper_01.svg", "方格紙", None),
        ("unsorted/landscape_near_the_river_01.svg", "河邊風景", None),
        ("animals/fish/paesaggio_marino_archite_01.svg", "海底世界", None),
        ("transportation/boating/sailing_sunset.svg", "夕陽帆影", None),
        ("recreation/holiday/footprints_in_sand_ganson.svg", "沙灘", None),
        ("unsorted/stones_01.svg", "湖邊岩石", None),
    ]),
    ("CTGY_003", "花邊", "BORDER", "WMF", [
        ("special/examples/00_strawberry_border/strawberry_border.svg", "草莓花邊", None),
        ("education/certificate_01.svg", "獎狀框", None),
        ("office/note_with_pin_nicu_bucul_03.svg", "便利貼", None),
        ("office/parchment_paper_portrai_.svg", "信紙", None),
        ("office/parchment_paper_landsca_.svg", "橫式羊皮紙", None),
        ("office/parchment_paper_portrai1.svg", "直式羊皮紙", None),
        ("decorations/decorazione_architetto_f_01.svg", "結繩方框", None),
        ("office/note_with_pin_nicu_bucul_01.svg", "便條紙", None),
        ("office/note_with_paperclip_nicu_01.svg", "迴紋針便條", None),
    ]),
    ("CTGY_007", "其他", "OTHER", "WMF", [
        ("buildings/homes/casa_verde_architetto_fr_01.svg", "綠色小屋", None),
        ("buildings/homes/house_christoph_brill_01.svg", "房子", None),
        ("buildings/homes/pinkhome3.svg", "城堡", None),
        ("buildings/homes/lighthouse_matthew_gates_.svg", "燈塔", None),
        ("recreation/music/guitar_jarno_vasamaa1.svg", "吉他", None),
        ("recreation/music/drums_jarno_vasamaa_.svg", "爵士鼓", None),
        ("recreation/music/maracas_ganson.svg", "沙鈴", None),
        ("recreation/music/musical_note_nicu_bucule_01.svg", "音符", None),
        ("recreation/music/treble_clef_01.svg", "高音譜號", None),
        ("signs_and_symbols/money/piggybank.svg", "小豬撲滿", None),
        ("signs_and_symbols/money/saphire_ganson.svg", "寶石", None),
    ]),
]

DETAILS = {  # category: [(detail code, name)], in the order the picker lists them
    "CTGY_010": [("CTGY_010_01", "哺乳動物"), ("CTGY_010_02", "鳥類"),
                 ("CTGY_010_03", "昆蟲與水中生物")],
    "CTGY_030": [("CTGY_030_01", "新年"), ("CTGY_030_02", "聖誕節"),
                 ("CTGY_030_03", "生日"), ("CTGY_030_04", "情人節")],
}

# The e-diary's icon buttons list the keys of these sections and load each icon as a file of the
# library folder. At most eleven each: the icon grid has twelve cells and adds "no icon" last.
ICON_SETS = [
    ("CTGY_440", "WEATHER", [
        ("signs_and_symbols/weather/sun01.svg", "晴天"),
        ("signs_and_symbols/weather/cloudy01.svg", "晴時多雲"),
        ("signs_and_symbols/weather/cloudy02.svg", "多雲"),
        ("signs_and_symbols/weather/w_cloud.svg", "陰天"),
        ("signs_and_symbols/weather/rain.svg", "雨天"),
        ("signs_and_symbols/weather/storm.svg", "雷雨"),
        ("signs_and_symbols/weather/lightning_icon_benji_par_01.svg", "閃電"),
        ("signs_and_symbols/weather/snow.svg", "下雪"),
        ("signs_and_symbols/weather/snowstorm.svg", "暴風雪"),
        ("signs_and_symbols/weather/cloudy03.svg", "多雲的夜晚"),
        ("signs_and_symbols/weather/moon02.svg", "晴朗的夜晚"),
    ]),
    ("CTGY_441", "MOOD", [
        ("people/smilies/smiley100.svg", "開心"),
        ("people/smilies/smiley101.svg", "愉快"),
        ("people/smilies/smiley107.svg", "大笑"),
        ("people/smilies/smiley117.svg", "眨眼"),
        ("people/smilies/smiley113.svg", "戀愛"),
        ("people/smilies/smiley112.svg", "天使"),
        ("people/smilies/smiley110.svg", "酷"),
        ("people/smilies/smiley102.svg", "難過"),
        ("people/smilies/smiley106.svg", "哭泣"),
        ("people/smilies/smiley114.svg", "疑惑"),
        ("people/smilies/smiley115.svg", "想睡"),
    ]),
]


class Bad(Exception):
    """A picture or pack that fails a check."""


# ---------------------------------------------------------------- metafile checks

def check_wmf(bits):
    """Checks a plain Windows metafile; returns the number of records."""
    if len(bits) < 18 + 6:
        raise Bad("metafile shorter than its header")
    mtype, hsize, version, size_words, objects, max_record, params = struct.unpack_from(
        "<HHHIHIH", bits, 0)
    if mtype not in (1, 2) or hsize != 9 or version not in (0x100, 0x300):
        raise Bad("metafile header: type %d, header size %d, version %#x" % (mtype, hsize, version))
    if size_words * 2 != len(bits):
        raise Bad("metafile size field %d words, %d bytes present" % (size_words, len(bits)))
    if params != 0:
        raise Bad("metafile header: parameter count %d" % params)
    pos, count, largest = 18, 0, 0
    slots = [False] * objects  # the object table a player allocates from the header
    extent = None
    while True:
        if pos + 6 > len(bits):
            raise Bad("record %d runs past the end" % count)
        rsize, func = struct.unpack_from("<IH", bits, pos)
        if rsize < 3 or pos + rsize * 2 > len(bits):
            raise Bad("record %d has size %d words" % (count, rsize))
        largest = max(largest, rsize)
        if func == 0x020C and rsize >= 5:  # window extent: the picture's own size
            extent = struct.unpack_from("<hh", bits, pos + 6)
        if func in WMF_CREATE:
            if all(slots):
                raise Bad("record %d makes more objects than the header's %d" % (count, objects))
            slots[slots.index(False)] = True
        elif func in WMF_USE:
            if rsize < 4:
                raise Bad("record %d lacks its object index" % count)
            index, = struct.unpack_from("<H", bits, pos + 6)
            if index >= objects or not slots[index]:
                raise Bad("record %d uses object %d, which does not exist" % (count, index))
            if func == 0x01F0:
                slots[index] = False
        count += 1
        pos += rsize * 2
        if func == 0:
            break
    if rsize != 3 or pos != len(bits):
        raise Bad("end record not last (%d bytes follow)" % (len(bits) - pos))
    if max_record < largest:
        raise Bad("largest record %d words, header says %d" % (largest, max_record))
    if not extent or 0 in extent:
        raise Bad("no window extent, so the picture has no size of its own")
    return count


def check_emf(bits):
    """Checks an enhanced metafile; returns the number of records."""
    if len(bits) < 88:
        raise Bad("enhanced metafile shorter than its header")
    rtype, hsize = struct.unpack_from("<II", bits, 0)
    signature, version, nbytes, nrecords = struct.unpack_from("<IIII", bits, 40)
    if rtype != 1 or signature != 0x464D4520 or hsize < 88 or hsize % 4:
        raise Bad("enhanced metafile header: type %d, signature %#x" % (rtype, signature))
    if nbytes != len(bits):
        raise Bad("enhanced metafile size field %d, %d bytes present" % (nbytes, len(bits)))
    left, top, right, bottom = struct.unpack_from("<iiii", bits, 24)
    if right <= left or bottom <= top:
        raise Bad("enhanced metafile frame is empty, so the picture has no size of its own")
    pos, count, last = 0, 0, None
    while pos < len(bits):
        if pos + 8 > len(bits):
            raise Bad("record %d runs past the end" % count)
        last, size = struct.unpack_from("<II", bits, pos)
        if size < 8 or size % 4 or pos + size > len(bits):
            raise Bad("record %d has size %d" % (count, size))
        pos += size
        count += 1
    if last != 14:
        raise Bad("the last record is not the end record")
    if count != nrecords:
        raise Bad("%d records, header says %d" % (count, nrecords))
    return count


def check_bmp(bits):
    if len(bits) < 54 or bits[:2] != b"BM":
        raise Bad("not a BMP file")
    size, = struct.unpack_from("<I", bits, 2)
    offbits, = struct.unpack_from("<I", bits, 10)
    hsize, width, height, planes, bitcount = struct.unpack_from("<IiiHH", bits, 14)
    if size != len(bits) or hsize != 40 or planes != 1 or offbits >= len(bits):
        raise Bad("BMP header: file size %d of %d, header %d" % (size, len(bits), hsize))
    stride = (width * bitcount + 31) // 32 * 4
    if offbits + stride * abs(height) > len(bits):
        raise Bad("BMP pixels run past the end")
    return width, abs(height), bitcount


# ---------------------------------------------------------------- packs

def write_pack(ext, items):
    """items: [(name, bytes)] in order; writes the pair for the extension."""
    index_name, data_name, tag = PACKS[ext]
    index, data = bytearray(), bytearray()
    for name, bits in items:
        item = (struct.pack("<I", tag) if tag is not None else b"") + bits
        index += RECORD.pack(name.encode("utf-16-le"), len(data), len(item))
        data += item
    with open(os.path.join(LIBS, index_name), "wb") as f:
        f.write(index)
    with open(os.path.join(LIBS, data_name), "wb") as f:
        f.write(data)


def read_pack(ext):
    """Reads a pack pair back; returns {name: item bytes without the tag}; raises Bad."""
    index_name, data_name, tag = PACKS[ext]
    with open(os.path.join(LIBS, index_name), "rb") as f:
        index = f.read()
    with open(os.path.join(LIBS, data_name), "rb") as f:
        data = f.read()
    if len(index) % RECORD.size:
        raise Bad("%s: %d bytes is not a whole number of records" % (index_name, len(index)))
    items, expected = {}, 0
    for n in range(len(index) // RECORD.size):
        raw, offset, size = RECORD.unpack_from(index, n * RECORD.size)
        text = raw.decode("utf-16-le")
        name = text.split("\0", 1)[0]
        where = "%s record %d (%s)" % (index_name, n, name)
        if "\0" not in text or text[len(name):].strip("\0"):
            raise Bad(where + ": name not zero-terminated and zero-padded")
        if not name or len(name) > 31 or name != name.upper():
            raise Bad(where + ": name must be 1 to 31 upper-case characters")
        if not re.fullmatch(r"[A-Z0-9_]+\." + ext, name):
            raise Bad(where + ": a bare name ending in ." + ext + " expected")
        if name in items:
            raise Bad(where + ": name used twice")
        if offset != expected:
            raise Bad(where + ": offset %d, the previous item ends at %d" % (offset, expected))
        if offset + size > len(data):
            raise Bad(where + ": item runs past the data file's end")
        item = data[offset:offset + size]
        if tag is not None:
            if size < 4 or struct.unpack_from("<I", item)[0] != tag:
                raise Bad(where + ": tag is not %#010x" % tag)
            item = item[4:]
        try:
            {"WMF": check_wmf, "EMF": check_emf, "BMP": check_bmp}[ext](item)
        except Bad as e:
            raise Bad(where + ": " + str(e))
        items[name] = item
        expected = offset + size
    if expected != len(data):
        raise Bad("%s: %d bytes after the last item" % (data_name, len(data) - expected))
    return items


# ---------------------------------------------------------------- profiles (UTF-16 LE, CR LF)

def read_profile(path):
    """Returns [(section, [lines])]; the part before the first section under the name None."""
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:2] != b"\xff\xfe":
        raise Bad(path + ": no UTF-16 byte-order mark")
    text = raw[2:].decode("utf-16-le")
    if "\n" in text.replace("\r\n", ""):
        raise Bad(path + ": a line does not end in CR LF")
    sections = [(None, [])]
    for line in text.split("\r\n"):
        m = re.fullmatch(r"\[(.*)\]", line.strip())
        if m:
            sections.append((m.group(1), []))
        elif line.strip():
            sections[-1][1].append(line)
    return sections


def write_profile(path, sections):
    out = []
    for name, lines in sections:
        if name is None:
            out += lines
            continue
        out.append("[%s]" % name)
        out += lines
        out.append("")
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + "".join(l + "\r\n" for l in out).encode("utf-16-le"))


def profile_dict(sections):
    """{SECTION (upper case): [(KEY upper case, value)]} of the sections as read."""
    result = {}
    for name, lines in sections:
        if name is None:
            continue
        keys = result.setdefault(name.upper(), [])
        for line in lines:
            key, sep, value = line.partition("=")
            if sep:
                keys.append((key.strip().upper(), value.strip()))
    return result


def replace_sections(sections, ours, after):
    """Drops the sections named in ours (ignoring case), then puts ours after the section
    'after' (or at the end when it is missing), in their order."""
    names = {name.upper() for name, _ in ours}
    kept = [s for s in sections if s[0] is None or s[0].upper() not in names]
    at = next((i + 1 for i, s in enumerate(kept) if s[0] and s[0].upper() == after), len(kept))
    return kept[:at] + ours + kept[at:]


# ---------------------------------------------------------------- converting

def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True,
                          timeout=120, **kw)


def convert(job):
    """Makes one item: returns dict(name, bits, png) or dict(name, error)."""
    name, ext, source = job
    svg = os.path.join(SVG_ROOT, source)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out." + ext.lower())
        try:
            run(["inkscape", "--export-type=" + ext.lower(), "--export-filename=" + out, svg])
            with open(out, "rb") as f:
                raw = f.read()
            if ext == "WMF":
                # Inkscape writes a placeable metafile whose size field counts the 22-byte
                # placeable header as well; the pack holds the plain metafile with its own size.
                if len(raw) < 22 or struct.unpack_from("<I", raw)[0] != 0x9AC6CDD7:
                    raise Bad("not a placeable metafile")
                bits = bytearray(raw[22:])
                struct.pack_into("<I", bits, 6, len(bits) // 2)
                bits = bytes(bits)
                check_wmf(bits)
            else:
                bits = raw
                check_emf(bits)
            if len(bits) > MAX_ITEM:
                raise Bad("%d KB, too big" % (len(bits) // 1024))
            png = os.path.join(tmp, "render.png")
            render_item(ext, bits, tmp, png, 240)
            with open(png, "rb") as f:
                picture = f.read()
            original = os.path.join(tmp, "original.png")
            run(["rsvg-convert", "-w", "240", "-a", "-b", "white", svg, "-o", original])
            with open(original, "rb") as f:
                score = difference(f.read(), picture)
        except (Bad, subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
            detail = e.stderr.decode(errors="replace")[-300:] if hasattr(e, "stderr") and e.stderr else ""
            return {"name": name, "error": (str(e) + " " + detail).strip()}
    return {"name": name, "bits": bits, "png": picture, "score": score}


def render_item(ext, bits, tmp, png, box):
    """Renders a pack item from the bits as stored. A metafile is first read by an independent
    reader, wmf2svg and rsvg-convert, and must show something; the picture kept for the
    thumbnail and the contact sheet is the one inkscape's own reader makes of the bits (for an
    enhanced metafile the only one), since wmf2svg fills polylines and halves some fills."""
    item = os.path.join(tmp, "item." + ext.lower())
    with open(item, "wb") as f:
        f.write(bits)
    if ext == "WMF":
        svg, check = os.path.join(tmp, "item.svg"), os.path.join(tmp, "check.png")
        run(["wmf2svg", "-o", svg, item])
        with open(svg, encoding="utf-8", errors="replace") as f:
            text = f.read()
        with open(svg, "w", encoding="utf-8") as f:
            f.write(text.replace("<polyline ", '<polyline fill="none" '))
        run(["rsvg-convert", "-w", str(box), "-h", str(box), "-a", "-b", "white", svg,
             "-o", check])
        from PIL import Image
        if ink_share(Image.open(check)) < 0.005:
            raise Bad("wmf2svg shows (nearly) nothing")
    run(["inkscape", "--export-type=png", "--export-background=white",
         "--export-background-opacity=1", "-w", str(box), "--export-filename=" + png, item])


def ink_share(img):
    """Share of pixels that are not (nearly) white."""
    grey = img.convert("L")
    hist = grey.histogram()
    return 1.0 - sum(hist[245:]) / float(grey.width * grey.height)


def difference(png_a, png_b):
    """Mean difference (0..255) of two pictures fitted into 64 x 64: how far the converted
    picture strays from the original."""
    from PIL import Image, ImageChops, ImageStat
    a = fit_on_white(Image.open(io.BytesIO(png_a)), 64)
    b = fit_on_white(Image.open(io.BytesIO(png_b)), 64)
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def fit_on_white(img, box):
    from PIL import Image
    img = img.convert("RGB")
    scale = min(box / img.width, box / img.height)
    size = (max(1, round(img.width * scale)), max(1, round(img.height * scale)))
    img = img.resize(size, Image.LANCZOS)
    canvas = Image.new("RGB", (box, box), (255, 255, 255))
    canvas.paste(img, ((box - size[0]) // 2, (box - size[1]) // 2))
    return canvas


def thumbnail_bmp(png):
    """80 x 80, 8-bit BMP of the rendered picture, centred on white."""
    from PIL import Image
    img = fit_on_white(Image.open(io.BytesIO(png)), THUMB)
    img = img.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    out = io.BytesIO()
    img.save(out, "BMP")
    return out.getvalue()


def make_icon(source, path):
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "icon.png")
        run(["rsvg-convert", "-w", str(ICON), "-h", str(ICON), "-a",
             os.path.join(SVG_ROOT, source), "-o", png])
        from PIL import Image
        img = Image.open(png).convert("RGBA")
        canvas = Image.new("RGBA", (ICON, ICON), (0, 0, 0, 0))
        canvas.paste(img, ((ICON - img.width) // 2, (ICON - img.height) // 2))
        canvas.save(path, "PNG", optimize=True)


def contact_sheet(entries):
    """entries: [(name, png bytes)] -> docs/screens/clipart-contact.png"""
    from PIL import Image, ImageDraw
    cell_w, cell_h, box, cols = 112, 126, 100, 14
    rows = (len(entries) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * cell_w, rows * cell_h), (236, 236, 236))
    draw = ImageDraw.Draw(sheet)
    for i, (name, png) in enumerate(entries):
        x, y = (i % cols) * cell_w, (i // cols) * cell_h
        sheet.paste(fit_on_white(Image.open(io.BytesIO(png)), box), (x + 6, y + 4))
        draw.text((x + 6, y + 108), name, fill=(0, 0, 0))
    os.makedirs(os.path.dirname(CONTACT), exist_ok=True)
    sheet.quantize(colors=256, method=Image.Quantize.MEDIANCUT).save(CONTACT, "PNG", optimize=True)


# ---------------------------------------------------------------- build

def plan():
    """[(name, ext, source, caption, category, detail)] in pack order; names are numbered per
    category in table order."""
    items = []
    for code, _, prefix, ext, pictures in CATEGORIES:
        for n, (source, caption, detail) in enumerate(pictures, 1):
            items.append(("%s%02d.%s" % (prefix, n, ext), ext, source, caption, code, detail))
    return items


def build():
    missing = [p[2] for p in plan() if not os.path.isfile(os.path.join(SVG_ROOT, p[2]))]
    missing += [s for _, _, icons in ICON_SETS for s, _ in icons
                if not os.path.isfile(os.path.join(SVG_ROOT, s))]
    if missing:
        sys.exit("make-clipart: missing pictures (is %s installed?):\n  %s"
                 % (SOURCE_PACKAGE, "\n  ".join(missing)))
    items = plan()
    with ThreadPoolExecutor(max_workers=3) as pool:
        results = list(pool.map(convert, [(i[0], i[1], i[2]) for i in items]))
    from PIL import Image
    kept, dropped = [], []
    for item, result in zip(items, results):
        if "error" in result:
            dropped.append((item, result["error"]))
            continue
        share = ink_share(Image.open(io.BytesIO(result["png"])))
        if share < 0.005:
            dropped.append((item, "renders (nearly) empty"))
            continue
        kept.append((item, result))
        if result["score"] > 12:
            print("check %s (%s): differs from the original by %.1f"
                  % (item[0], item[2], result["score"]))
    for item, why in dropped:
        print("dropped %s (%s): %s" % (item[0], item[2], why))

    os.makedirs(LIBS, exist_ok=True)
    write_pack("WMF", [(i[0], r["bits"]) for i, r in kept if i[1] == "WMF"])
    write_pack("EMF", [(i[0], r["bits"]) for i, r in kept if i[1] == "EMF"])
    write_pack("BMP", [(i[0][:-3] + "BMP", thumbnail_bmp(r["png"])) for i, r in kept])

    icon_files = []
    for code, prefix, icons in ICON_SETS:
        for n, (source, caption) in enumerate(icons, 1):
            name = "%s%02d.PNG" % (prefix, n)
            make_icon(source, os.path.join(LIBS, name))
            icon_files.append((code, name, caption, source))
    for stale in os.listdir(LIBS):
        if stale.endswith(".PNG") and stale not in {f[1] for f in icon_files}:
            os.remove(os.path.join(LIBS, stale))

    write_profiles([i for i, _ in kept], icon_files)
    write_sources([i for i, _ in kept], icon_files)
    contact_sheet([(i[0], r["png"]) for i, r in kept])
    sizes = {f: os.path.getsize(os.path.join(LIBS, f)) for f in os.listdir(LIBS)}
    print("%d pictures, %d dropped; data/Libs holds %d KB"
          % (len(kept), len(dropped), sum(sizes.values()) // 1024))


def write_profiles(items, icon_files):
    sections = read_profile(CFG)
    ours = [("CTGY", ["%s=%s" % (code, name) for code, name, _, _, _ in CATEGORIES] + ["%s=%s" % IMPORT_CATEGORY])]
    for code, _, _, _, _ in CATEGORIES:
        ours.append((code, ["%s=%s" % (i[0], i[3]) for i in items if i[4] == code]))
    for code, _, _ in ICON_SETS:
        ours.append((code, ["%s=%s" % (f[1], f[2]) for f in icon_files if f[0] == code]))
    write_profile(CFG, replace_sections(sections, ours, "IMPORT"))

    details = read_profile(DETAIL_CFG)
    ours = []
    for code, groups in DETAILS.items():
        ours.append((code + "s", ["%s=%s" % g for g in groups]))
        for detail, _ in groups:
            ours.append((detail, ["%s=%s" % (i[0], i[3]) for i in items if i[5] == detail]))
    write_profile(DETAIL_CFG, replace_sections(details, ours, ""))


SOURCES_HEAD = "## Clip-art library (Libs/)"


def package_version():
    try:
        return run(["dpkg-query", "-W", "-f=${Version}", SOURCE_PACKAGE]).stdout.decode()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def write_sources(items, icon_files):
    lines = [
        SOURCES_HEAD, "",
        "The clip-art packs in Libs/ (VMMIDX.DAT and PACKVMM.DAT, PEMIDX.DAT and PACKPEM.DAT,",
        "BMPIDX.DAT and PACKBMP.DAT) and the e-diary icons Libs/WEATHER*.PNG and Libs/MOOD*.PNG",
        "are made by scripts/make-clipart.py from the pictures of Debian's %s package," % SOURCE_PACKAGE,
        "version %s, which are in the public domain. Inkscape converts each picture" % package_version(),
        "to a Windows metafile (the decorations to enhanced metafiles); the BMP pack holds an",
        "80 x 80 thumbnail of each picture under the picture's name with the extension BMP. The",
        "categories are section [CTGY] of VELMETU.CFG and the detail categories DetailCatyU.cfg,",
        "both written by the same script. Run it again after changing it; a build needs none of",
        "its tools.", "",
        "| item | source (under /usr/share/openclipart/svg/) |",
        "|---|---|",
    ]
    lines += ["| %s | %s |" % (i[0], i[2]) for i in items]
    lines += ["| %s | %s |" % (f[1], f[3]) for f in icon_files]
    with open(SOURCES, encoding="utf-8") as f:
        text = f.read()
    head = text.split(SOURCES_HEAD, 1)[0].rstrip("\n")
    with open(SOURCES, "w", encoding="utf-8") as f:
        f.write(head + "\n\n" + "\n".join(lines) + "\n")


# ---------------------------------------------------------------- verify

def verify():
    problems = []
    packs = {}
    for ext in PACKS:
        try:
            packs[ext] = read_pack(ext)
        except (Bad, OSError) as e:
            problems.append(str(e))
            packs[ext] = {}
    try:
        cfg = profile_dict(read_profile(CFG))
        detail_cfg = profile_dict(read_profile(DETAIL_CFG))
    except (Bad, OSError) as e:
        sys.exit("make-clipart --verify: " + str(e))

    codes = [k for k, _ in cfg.get("CTGY", [])]
    if len(set(codes)) != len(codes):
        problems.append("[CTGY] lists a category twice")
    for needed in ("CTGY_001", "CTGY_003", "CTGY_007"):
        if needed not in codes:
            problems.append("[CTGY] lacks " + needed)
    if "IMPORT" not in cfg:
        problems.append("VELMETU.CFG lacks the [IMPORT] section")
    listed = set()
    if IMPORT_CATEGORY[0].upper() not in codes:
        problems.append("[CTGY] lacks " + IMPORT_CATEGORY[0])
    for code in codes:
        if code == IMPORT_CATEGORY[0].upper():
            continue
        keys = [k for k, _ in cfg.get(code, [])]
        if not keys and code != "CTGY_007":
            problems.append("[%s] lists no picture" % code)
        for key, caption in cfg.get(code, []):
            ext = key.rsplit(".", 1)[-1]
            if key in listed:
                problems.append("%s is listed in two categories" % key)
            listed.add(key)
            if not caption:
                problems.append("[%s] %s has no caption" % (code, key))
            if key not in packs.get(ext, {}):
                problems.append("[%s] %s is in no pack" % (code, key))
            if key[:-3] + "BMP" not in packs["BMP"]:
                problems.append("[%s] %s has no thumbnail" % (code, key))
        groups = detail_cfg.get(code + "S", [])
        for detail, name in groups:
            if not name:
                problems.append("[%ss] %s has no name" % (code, detail))
            for key, _ in detail_cfg.get(detail, []):
                if key not in keys:
                    problems.append("[%s] %s is not a picture of %s" % (detail, key, code))
    for ext in ("WMF", "EMF"):
        for name in packs[ext]:
            if name not in listed:
                problems.append("%s is in the pack but in no category" % name)
    for name, bits in packs["BMP"].items():
        if not any(name[:-3] + e in listed for e in ("WMF", "EMF")):
            problems.append("thumbnail %s belongs to no listed picture" % name)
        elif check_bmp(bits) != (THUMB, THUMB, 8):
            problems.append("thumbnail %s is not %d x %d, 8-bit" % (name, THUMB, THUMB))
    for code, _, _ in ICON_SETS:
        icons = cfg.get(code, [])
        if not icons or len(icons) > 11:
            problems.append("[%s] must list 1 to 11 icons" % code)
        for key, _ in icons:
            path = os.path.join(LIBS, key)
            if not os.path.isfile(path):
                problems.append("[%s] %s: no such file in Libs" % (code, key))
                continue
            with open(path, "rb") as f:
                if f.read(8) != b"\x89PNG\r\n\x1a\n":
                    problems.append("[%s] %s is not a PNG file" % (code, key))

    for p in problems:
        print("make-clipart --verify: " + p)
    counts = ", ".join("%d %s" % (len(packs[e]), e) for e in PACKS)
    if problems:
        sys.exit("make-clipart --verify: %d problems" % len(problems))
    print("make-clipart --verify: %d categories; packs hold %s; all records, offsets, sizes, "
          "tags and metafiles check out" % (len(codes), counts))


if __name__ == "__main__":
    if sys.argv[1:] == ["--verify"]:
        verify()
    elif not sys.argv[1:]:
        build()
        verify()
    else:
        sys.exit(__doc__)
