"C:\Tools\Doc\Parchwise.exe" --O="C:\out" --PROJECT="  Shop  " --htmlhelpprog = " hhc.exe" --o="   " --GSP=0 --Hh=1 
